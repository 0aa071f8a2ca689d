// An off-screen frame: a frame buffer with its own colour and depth-stencil buffers.
#pragma once

#include "platform/gl/gl_api.h"

namespace gl {

// Makes a frame of `width` x `height` pixels (RGBA8 colour, 24-bit depth with stencil) and leaves it
// bound, writing the names of its three parts. False when the driver cannot complete it; the names are
// set all the same, for the caller to delete.
inline bool makeOffscreenFrame(int width, int height, GLuint& fbo, GLuint& colour, GLuint& depth) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace gl
