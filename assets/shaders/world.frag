// The skin over the colour worked out at the face's corners.
precision highp float;

in vec2 vUv;
in vec3 vUntinted;
in vec3 vTinted;
in float vAlpha;

uniform sampler2D uTexture;
uniform float uTextured;  // 1 when the material has a "_MainTex"

layout(location = 0) out vec4 oColour;

void main() {
  // Sampled only for skinned materials: on a software renderer the filtering is a large share of a pixel.
  vec3 texel = vec3(1.0);
  if (uTextured > 0.5) texel = texture(uTexture, vUv).rgb;
  oColour = vec4(vUntinted + vTinted * texel, vAlpha);
}
