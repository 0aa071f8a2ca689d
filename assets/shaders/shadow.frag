// The sun's shadow map: with world.vert, only the depth of what casts a shadow is written.
precision highp float;

void main() {}
