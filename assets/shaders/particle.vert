// The effects' billboards: four corners a particle (each corner its own vertex), facing the camera (or lying flat on the ground for
// the soft shadows), hazed with distance like the world.
precision highp float;

layout(location = 0) in vec4 iCentre;  // xyz, w: half size
layout(location = 1) in vec4 iColour;  // premultiplied rgb, a: cover
layout(location = 2) in vec4 iShape;   // x: rotation, y: 1 flat on the ground, z: softness, w: corner 0..3

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
uniform vec3 uFogColour;

out vec2 vCorner;
out vec4 vColour;
out float vSoftness;

void main() {
  int index = int(iShape.w + 0.5);
  vec2 corner = vec2(float(index & 1), float((index >> 1) & 1)) * 2.0 - 1.0;
  float c = cos(iShape.x);
  float s = sin(iShape.x);
  vec2 turned = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c) * iCentre.w;
  vec3 right = iShape.y > 0.5 ? vec3(1.0, 0.0, 0.0) : uCameraRight;
  vec3 up = iShape.y > 0.5 ? vec3(0.0, 0.0, 1.0) : uCameraUp;
  vec3 world = iCentre.xyz + right * turned.x + up * turned.y;
  float d = length(world - uCameraPosition) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
  // Glow fades into the haze; smoke takes on its colour.
  vColour = vec4(mix(iColour.rgb, uFogColour * iColour.a, fog), iColour.a * (1.0 - 0.5 * fog));
  vCorner = corner;
  vSoftness = iShape.z;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
