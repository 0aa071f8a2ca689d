// The sky: from the haze at the horizon up to a deeper blue, a glow round the sun, and the sea's
// colour below the horizon.
precision highp float;

in vec4 vFar;

uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uHorizonColour;
uniform vec3 uZenithColour;
uniform vec3 uBelowColour;

layout(location = 0) out vec4 oColour;

void main() {
  vec3 ray = normalize(vFar.xyz / vFar.w - uCameraPosition);
  float up = ray.y;
  vec3 colour = up >= 0.0 ? mix(uHorizonColour, uZenithColour, sqrt(up))
                          : mix(uHorizonColour, uBelowColour, min(-up * 6.0, 1.0));
  // The sun's glow and disc by repeated squaring (cheaper than pow on a software renderer).
  float s = max(dot(ray, uSunDirection), 0.0);
  float s16 = s * s;
  s16 *= s16;
  s16 *= s16;
  s16 *= s16;
  float s256 = s16 * s16;
  s256 *= s256;
  colour += vec3(1.0, 0.9, 0.7) * (s256 * s256 * 2.0 + s16 * 0.18);
  oColour = vec4(colour, 1.0);
}
