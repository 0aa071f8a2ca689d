// One triangle over the whole picture, carrying the far-plane point each corner looks at.
precision highp float;

uniform mat4 uInverseViewProjection;

out vec4 vFar;  // homogeneous, so interpolating it and dividing per pixel stays exact

void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vec2 ndc = corner * 2.0 - 1.0;
  vFar = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
  gl_Position = vec4(ndc, 1.0, 1.0);
}
