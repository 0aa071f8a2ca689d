// The sky: from the haze at the horizon up to a deeper blue, a glow round the sun, and the sea's
// colour below the horizon.
precision highp float;

in vec2 vNdc;

uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uHorizonColour;
uniform vec3 uZenithColour;
uniform vec3 uBelowColour;

layout(location = 0) out vec4 oColour;

void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - uCameraPosition);
  float up = ray.y;
  vec3 colour = up >= 0.0 ? mix(uHorizonColour, uZenithColour, pow(up, 0.6))
                          : mix(uHorizonColour, uBelowColour, min(-up * 6.0, 1.0));
  float sun = max(dot(ray, uSunDirection), 0.0);
  colour += vec3(1.0, 0.9, 0.7) * (pow(sun, 400.0) * 2.0 + pow(sun, 12.0) * 0.18);
  oColour = vec4(colour, 1.0);
}
