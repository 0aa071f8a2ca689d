// Paint, material colour and skin under the light of the face, fading into the horizon haze; effects
// glow instead.
precision highp float;

in vec2 vUv;
in vec4 vPaint;
in vec4 vMaterial;
in vec3 vLight;
in float vFog;
in float vGlow;

uniform sampler2D uTexture;
uniform float uTextured;  // 1 when the material has a "_MainTex"
uniform vec3 uFogColour;

layout(location = 0) out vec4 oColour;

void main() {
  // Sampled only for skinned materials: on a software renderer the filtering is a large share of a pixel.
  vec3 texel = vec3(1.0);
  if (uTextured > 0.5) texel = texture(uTexture, vUv).rgb;
  vec3 base = mix(vPaint.rgb, vPaint.rgb * vMaterial.rgb * texel, vPaint.a);
  if (vGlow > 0.0) {
    // Added to what is behind it; the haze hides far flames.
    oColour = vec4(base * vGlow * vMaterial.a * (1.0 - vFog), 1.0);
    return;
  }
  oColour = vec4(mix(base * vLight, uFogColour, vFog), vMaterial.a);
}
