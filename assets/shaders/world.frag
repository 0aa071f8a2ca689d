// The skin over the linear colour worked out at the face's corners, tone mapped and put back on the
// screen's curve.
precision highp float;

in vec2 vUv;
in vec3 vUntinted;
in vec3 vUntintedSun;
in vec3 vTinted;
in vec3 vTintedSun;
in vec3 vShadow;
in float vAlpha;

uniform sampler2D uTexture;
uniform float uTextured;  // 1 when the material has a "_MainTex"
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowed;  // 1 where the sun's shadow map is drawn (medium and high quality)

layout(location = 0) out vec4 oColour;

// Leaves what is below 0.8 alone and rolls what is brighter smoothly towards white.
vec3 toneMap(vec3 c) {
  vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + 0.2 * over / (over + 0.2);
}

void main() {
  // Sampled only for skinned materials: on a software renderer the filtering is a large share of a pixel.
  vec3 texel = vec3(1.0);
  if (uTextured > 0.5) {
    texel = texture(uTexture, vUv).rgb;
    texel *= texel;
  }
  // In the sun unless the shadow map, where it reaches, says something stands between; it fades out
  // towards the map's edges. Looked up only inside it: every pixel pays for the lookup on a software
  // renderer.
  float lit = 1.0;
  if (uShadowed > 0.5) {
    vec3 edge = min(vShadow, 1.0 - vShadow);
    float inside = min(edge.x, edge.y);
    if (inside > 0.0 && edge.z > 0.0)
      lit = mix(1.0, texture(uShadowMap, vShadow), clamp(inside * 12.0, 0.0, 1.0));
  }
  vec3 colour = vUntinted + vUntintedSun * lit + (vTinted + vTintedSun * lit) * texel;
  oColour = vec4(sqrt(toneMap(colour)), vAlpha);
}
