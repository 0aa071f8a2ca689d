/*
 * Keeps one off-screen framebuffer and reuses it from frame to frame: bind() makes it again when
 * the asked size differs, and blitTo() then stretches its colour onto another framebuffer and
 * leaves that one bound for whatever is drawn next.
 */
#include "platform/gl/scaled_target.h"

#include "platform/gl/offscreen_frame.h"

namespace gl {

ScaledTarget::~ScaledTarget() { release(); }

void ScaledTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed so that a second release() deletes nothing and bind() finds no frame to reuse.
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

bool ScaledTarget::bind(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (fbo_ && width == width_ && height == height_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    clear();
    return true;
  }
  release();
  if (!makeOffscreenFrame(width, height, fbo_, colour_, depth_)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  clear();
  return true;
}

void ScaledTarget::clear() const {
  glViewport(0, 0, width_, height_);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void ScaledTarget::blitTo(GLuint target, int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace gl
