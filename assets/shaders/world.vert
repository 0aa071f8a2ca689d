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
layout(location = 9) in vec4 iParams;  // x: wing-beat phase or effect age in seconds, y: effect kind,
                                       // z: wing-beat speed (1 is the dragon's own pace)

uniform mat4 uViewProjection;
uniform float uTime;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uFogDensity;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;

// Everything but the skin is worked out per corner (the faces are flat, so their light is the same
// over the face): a pixel's colour is vUntinted + vTinted * skin.
out vec2 vUv;
out vec3 vUntinted;
out vec3 vTinted;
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

void main() {
  vec3 p = aPosition;
  vec3 n = aNormal;
  float glow = 0.0;  // 0 for lit meshes; the brightness of an effect
  if (aFlap.x > 0.0) {
    float angle = sin(uTime * 5.0 * iParams.z + iParams.x) * 0.6 * aFlap.x;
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
    glow = mix(1.6, 0.25, smoothstep(0.4, 3.5, age));
  } else if (kind > 1.5 && kind < 2.5) {
    // Fire: flickers.
    p *= 1.0 + 0.16 * sin(uTime * 23.0 + p.y * 4.0 + p.z * 3.0);
    glow = 1.4;
  } else if (kind > 2.5) {
    // Muzzle flash: a quick flare that dies within half a second.
    p *= 1.0 + 0.3 * sin(uTime * 41.0);
    glow = 1.8 * (1.0 - smoothstep(0.05, 0.45, age));
  }
  vec4 local = vec4(p, 1.0);
  vec3 world = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  vec3 normal = normalize(vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n)));
  float d = length(world - uCameraPosition) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
  vec3 own = aPaint.rgb * (1.0 - aPaint.a);  // the part the material colour does not tint
  vec3 tinted = aPaint.rgb * iColour.rgb * aPaint.a;
  if (glow > 0.0) {
    // Effects glow, added to what is behind them; the haze hides far flames.
    float k = glow * iColour.a * (1.0 - fog);
    vUntinted = own * k;
    vTinted = tinted * k;
    vAlpha = 1.0;
  } else {
    float sun = max(dot(normal, uSunDirection), 0.0);
    vec3 light = (mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5) + uSunColour * sun) * (1.0 - fog);
    vUntinted = own * light + uFogColour * fog;
    vTinted = tinted * light;
    vAlpha = iColour.a;
  }
  vUv = aUv;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
