// A round, soft-edged spot of premultiplied colour: glowing fire adds (cover 0), smoke covers.
precision highp float;

in vec2 vCorner;
in vec4 vColour;
in float vSoftness;

layout(location = 0) out vec4 oColour;

void main() {
  float r = dot(vCorner, vCorner);
  if (r >= 1.0) discard;
  float edge = 1.0 - r;
  // Soft: falls off from the middle; hard (debris): nearly solid to the rim.
  float k = mix(min(edge * 6.0, 1.0), edge * edge, vSoftness);
  oColour = vColour * k;
}
