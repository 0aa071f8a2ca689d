// One sun, a sky-and-ground ambient, fog towards the horizon colour; effects glow instead.
precision highp float;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vPaint;
in vec4 vMaterial;
in float vGlow;

uniform sampler2D uTexture;
uniform float uTextured;       // 1 when the material has a "_MainTex"
uniform vec3 uSunDirection;    // towards the sun
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColour;
uniform float uFogDensity;
uniform vec3 uCameraPosition;

layout(location = 0) out vec4 oColour;

void main() {
  vec3 texel = uTextured > 0.5 ? texture(uTexture, vUv).rgb : vec3(1.0);
  vec3 tinted = vPaint.rgb * vMaterial.rgb * texel;
  vec3 base = mix(vPaint.rgb, tinted, vPaint.a);
  float distance = length(vWorld - uCameraPosition);
  float fog = 1.0 - exp(-(distance * uFogDensity) * (distance * uFogDensity));
  if (vGlow > 0.0) {
    // Added to what is behind it; the fog hides far flames.
    oColour = vec4(base * vGlow * vMaterial.a * (1.0 - fog), 1.0);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float sun = max(dot(n, uSunDirection), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = base * (ambient + uSunColour * sun);
  oColour = vec4(mix(lit, uFogColour, fog), vMaterial.a);
}
