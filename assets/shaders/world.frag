// The skin over the linear colour worked out at the face's corners, tone mapped and put back on the
// screen's curve.
precision highp float;

in vec2 vUv;
in vec3 vUntinted;
in vec3 vTinted;
in float vAlpha;

uniform sampler2D uTexture;
uniform float uTextured;  // 1 when the material has a "_MainTex"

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
  oColour = vec4(sqrt(toneMap(vUntinted + vTinted * texel)), vAlpha);
}
