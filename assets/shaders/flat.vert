// Health bars and lines, already placed in clip space.
precision highp float;

layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;

out vec4 vColour;

void main() {
  vColour = aColour;
  gl_Position = aPosition;
}
