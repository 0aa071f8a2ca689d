// The OpenGL entry points: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2)
// in the browser, where the same calls are the ones in use.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace gl {

// The first lines of every shader the game compiles, chosen when it is loaded: GLSL 3.30 core on the
// desktop, GLSL ES 3.00 with its default precisions in the browser. Shader files hold no version line.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
inline constexpr const char* kShaderVersion = "#version 300 es";
#else
inline constexpr const char* kShaderPreamble = "#version 330 core\n";
inline constexpr const char* kShaderVersion = "#version 330 core";
#endif

}  // namespace gl
