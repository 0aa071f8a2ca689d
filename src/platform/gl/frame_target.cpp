/*
 * Manages the framebuffer a frame is drawn into and reads its picture back; an fbo_ of 0 stands
 * for the context's default framebuffer. A frame goes through begin, the drawing, then readRgba if
 * the pixels are wanted. Each call that reaches GL, the destructor included, needs the owning
 * context to be current.
 */
#include "platform/gl/frame_target.h"

#include <algorithm>

#include "platform/gl/gl_api.h"
#include "platform/gl/offscreen_frame.h"

namespace gl {

FrameTarget::~FrameTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool FrameTarget::makeOffscreen(int width, int height, std::string& why) {
  if (!makeOffscreenFrame(width, height, fbo_, colour_, depth_)) {
    why = "cannot make an off-screen frame of " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  return true;
}

void FrameTarget::bind(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
}

void FrameTarget::begin(int width, int height, const float sky[4]) {
  bind(width, height);
  glClearColor(sky[0], sky[1], sky[2], sky[3]);
  // glClear obeys the write masks and the scissor box, so state left by earlier drawing can limit
  // it.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void FrameTarget::finish() { glFinish(); }

std::vector<std::uint8_t> FrameTarget::readRgba(int width, int height) const {
  // Widened before multiplying, so a large picture does not overflow int.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (!fbo_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads the bottom row first; a picture starts at the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // With 5 rows, 0 swaps with 4 and 1 with 3; the middle row stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (height - 1 - y) * row);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // an opaque picture
  return pixels;
}

}  // namespace gl
