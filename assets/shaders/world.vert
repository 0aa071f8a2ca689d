// Lit meshes and glowing effects, one instance per scene object.
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aPaint;  // rgb paint, a: how much the material colour tints it
layout(location = 4) in vec2 aFlap;   // x: wing swing weight, y: hinge distance from the centre line
layout(location = 5) in vec4 iRow0;   // the object's world matrix, rows 0..2
layout(location = 6) in vec4 iRow1;
layout(location = 7) in vec4 iRow2;
layout(location = 8) in vec4 iColour;  // material colour
layout(location = 9) in vec4 iParams;  // x: wing-beat phase or effect age in seconds, y: effect kind

uniform mat4 uViewProjection;
uniform float uTime;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uFogDensity;
uniform vec3 uCameraPosition;

out vec2 vUv;
out vec4 vPaint;
out vec4 vMaterial;
// The light a lit face gets (the faces are flat, so lighting the corners lights the whole face), or
// the brightness of an effect.
out vec3 vLight;
out float vFog;
out float vGlow;  // 0 for lit meshes

// Turns a point (or normal) of a wing about the hinge along the body's length.
vec3 swing(vec3 p, float hinge, float angle) {
  float side = p.x < 0.0 ? -1.0 : 1.0;
  vec2 d = vec2(abs(p.x) - hinge, p.y);
  float c = cos(angle);
  float s = sin(angle);
  d = vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  return vec3(side * (d.x + hinge), d.y, p.z);
}

void main() {
  vec3 p = aPosition;
  vec3 n = aNormal;
  vGlow = 0.0;
  if (aFlap.x > 0.0) {
    float angle = sin(uTime * 5.0 + iParams.x) * 0.6 * aFlap.x;
    p = swing(p, aFlap.y, angle);
    n = swing(n + vec3(sign(aPosition.x) * aFlap.y, 0.0, 0.0), aFlap.y, angle) -
        vec3(sign(aPosition.x) * aFlap.y, 0.0, 0.0);
  }
  float kind = iParams.y;
  float age = iParams.x;
  if (kind > 0.5 && kind < 1.5) {
    // Explosion: bursts out in a third of a second, billows, then sinks to a smoulder.
    float grow = mix(0.25, 1.0, smoothstep(0.0, 0.3, age)) + 0.25 * smoothstep(0.3, 3.0, age);
    float boil = 1.0 + 0.12 * sin(uTime * 9.0 + p.x * 2.7 + p.y * 1.9 + p.z * 2.3);
    p *= grow * boil;
    vGlow = mix(1.6, 0.25, smoothstep(0.4, 3.5, age));
  } else if (kind > 1.5 && kind < 2.5) {
    // Fire: flickers.
    p *= 1.0 + 0.16 * sin(uTime * 23.0 + p.y * 4.0 + p.z * 3.0);
    vGlow = 1.4;
  } else if (kind > 2.5) {
    // Muzzle flash: a quick flare that dies within half a second.
    p *= 1.0 + 0.3 * sin(uTime * 41.0);
    vGlow = 1.8 * (1.0 - smoothstep(0.05, 0.45, age));
  }
  vec4 local = vec4(p, 1.0);
  vec3 world = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  vec3 normal = normalize(vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n)));
  float sun = max(dot(normal, uSunDirection), 0.0);
  vLight = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5) + uSunColour * sun;
  float d = length(world - uCameraPosition) * uFogDensity;
  vFog = 1.0 - exp(-d * d);
  vUv = aUv;
  vPaint = aPaint;
  vMaterial = iColour;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
