// An off-screen frame for the 3D world at a lower resolution than the screen, stretched onto the
// screen's frame afterwards (adaptive resolution; the UI is then drawn over it at full resolution).
#pragma once

#include "platform/gl/gl_api.h"

namespace gl {

class ScaledTarget {
 public:
  ScaledTarget() = default;
  ~ScaledTarget();
  ScaledTarget(const ScaledTarget&) = delete;
  ScaledTarget& operator=(const ScaledTarget&) = delete;

  // Binds a frame of `width` x `height` pixels to draw into, making it when the size changed, and
  // clears it (the colour to the clear colour set last). False (nothing bound) when one cannot be made.
  bool bind(int width, int height);
  // Stretches what was drawn onto `target` (0: the window's own frame) of `width` x `height` pixels.
  void blitTo(GLuint target, int width, int height) const;

 private:
  void release();
  void clear() const;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace gl
