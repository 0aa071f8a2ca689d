// Lit meshes, one instance per scene object. Light is worked out in linear colour (paint and skins are
// authored as they look on screen, so they are squared in here and the fragment shader takes the root
// after tone mapping).
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aPaint;  // rgb paint, a: how much the material colour tints it
layout(location = 4) in vec2 aFlap;   // x: wing swing weight (below 0: water), y: hinge distance
layout(location = 5) in vec4 iRow0;   // the object's world matrix, rows 0..2
layout(location = 6) in vec4 iRow1;
layout(location = 7) in vec4 iRow2;
layout(location = 8) in vec4 iColour;  // material colour
layout(location = 9) in vec4 iParams;  // x: wing-beat phase, z: wing-beat speed (1 is the dragon's own
                                       // pace, 0 a glide), w: turn in radians a second (the dragon)

uniform mat4 uViewProjection;
uniform float uTime;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uFogDensity;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform mat4 uShadowMatrix;  // world to the sun's shadow map, 0..1 in x, y and depth

// Everything but the skin and the sun's shadow is worked out per corner: a pixel's linear colour is
// vUntinted + vUntintedSun * lit + (vTinted + vTintedSun * lit) * skin, lit 0 in shadow and 1 in the sun.
out vec2 vUv;
out vec3 vUntinted;
out vec3 vUntintedSun;
out vec3 vTinted;
out vec3 vTintedSun;
out vec3 vShadow;
out float vAlpha;

// Turns a point (or normal) of a wing about the hinge along the body's length.
vec3 swing(vec3 p, float hinge, float angle) {
  float side = p.x < 0.0 ? -1.0 : 1.0;
  vec2 d = vec2(abs(p.x) - hinge, p.y);
  float c = cos(angle);
  float s = sin(angle);
  d = vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  return vec3(side * (d.x + hinge), d.y, p.z);
}

// Turns about the vertical through (0, 0, pivot).
vec3 yaw(vec3 p, float pivot, float angle) {
  float c = cos(angle);
  float s = sin(angle);
  vec2 d = vec2(p.x, p.z - pivot);
  return vec3(d.x * c + d.y * s, p.y, -d.x * s + d.y * c + pivot);
}

void main() {
  vec3 p = aPosition;
  vec3 n = aNormal;
  if (aFlap.x > 0.0) {
    // Beating at speed, held out a little raised in a glide.
    float beat = clamp(iParams.z, 0.0, 1.5);
    float angle = (sin(uTime * 5.0 * iParams.z + iParams.x) * 0.6 * min(beat, 1.0) +
                   0.14 * (1.0 - min(beat, 1.0))) * aFlap.x;
    p = swing(p, aFlap.y, angle);
    n = swing(n + vec3(sign(aPosition.x) * aFlap.y, 0.0, 0.0), aFlap.y, angle) -
        vec3(sign(aPosition.x) * aFlap.y, 0.0, 0.0);
  }
  if (iParams.w != 0.0) {
    // The head leads into the turn and the tail swings out behind.
    float neck = iParams.w * 0.2 * clamp((aPosition.z - 1.4) / 3.5, 0.0, 1.0);
    float tail = -iParams.w * 0.28 * clamp((-1.6 - aPosition.z) / 5.0, 0.0, 1.0);
    float bend = aPosition.z > 0.0 ? neck : tail;
    float pivot = aPosition.z > 0.0 ? 1.4 : -1.6;
    p = yaw(p, pivot, bend);
    n = yaw(n, 0.0, bend);
  }
  vec4 local = vec4(p, 1.0);
  vec3 world = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  vec3 normal = normalize(vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n)));
  float d = length(world - uCameraPosition) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
  vec3 paint = aPaint.rgb;
  if (aFlap.x < 0.0) {
    // Water: slow swells of light and dark drifting over it.
    float swell = sin(world.x * 0.021 + uTime * 0.9) * sin(world.z * 0.017 - uTime * 0.7) +
                  0.5 * sin((world.x + world.z) * 0.05 + uTime * 1.7);
    paint *= 1.0 + 0.12 * swell;
  }
  vec3 linearPaint = paint * paint;
  vec3 tint = iColour.rgb * iColour.rgb;
  vec3 own = linearPaint * (1.0 - aPaint.a);  // the part the material colour does not tint
  vec3 tinted = linearPaint * tint * aPaint.a;
  float sun = max(dot(normal, uSunDirection), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5);
  vec3 skyLight = ambient * ambient * (1.0 - fog);
  vec3 sunLight = uSunColour * uSunColour * sun * (1.0 - fog);
  vUntinted = own * skyLight + uFogColour * uFogColour * fog;
  vUntintedSun = own * sunLight;
  vTinted = tinted * skyLight;
  vTintedSun = tinted * sunLight;
  vShadow = (uShadowMatrix * vec4(world, 1.0)).xyz;
  vAlpha = iColour.a;
  vUv = aUv;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
