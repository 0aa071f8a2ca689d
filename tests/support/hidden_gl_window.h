// A hidden SDL window with an OpenGL 3.3 core context and an off-screen frame of a given size, for
// tests and benchmarks that really draw (under xvfb-run with Mesa's software renderer).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/offscreen_frame.h"

namespace testing_support {

class HiddenGlWindow {
 public:
  HiddenGlWindow(int width, int height) : width_(width), height_(height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      why_ = std::string("SDL cannot start video: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("korvalen-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
      why_ = std::string("SDL cannot open a window: ") + SDL_GetError();
      return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      why_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetSwapInterval(0);
    if (!gl::makeOffscreenFrame(width, height, fbo_, colour_, depth_)) why_ = "no off-screen frame";
  }
  ~HiddenGlWindow() {
    if (context_) {
      glDeleteFramebuffers(1, &fbo_);
      glDeleteRenderbuffers(1, &colour_);
      glDeleteRenderbuffers(1, &depth_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  HiddenGlWindow(const HiddenGlWindow&) = delete;
  HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Binds the off-screen frame and clears it, as the window host does before the renderer draws.
  void begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The whole frame, bottom row first, RGBA.
  std::vector<std::uint8_t> pixels() {
    std::vector<std::uint8_t> out(std::size_t(width_) * std::size_t(height_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }

 private:
  int width_, height_;
  std::string why_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace testing_support
