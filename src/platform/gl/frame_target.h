// Where a frame is drawn: the window's own back buffer, or an off-screen frame of a fixed size (a
// hidden window's screenshots). Each frame starts bound and cleared to the sky; the last one can be
// read back as a picture. Needs the window's current GL 3.3 core (or ES 3) context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gl {

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Draws into a frame of its own of `width` x `height` pixels from now on. False, with the reason
  // in `why`, when the driver cannot make one.
  bool makeOffscreen(int width, int height, std::string& why);
  bool offscreen() const { return fbo_ != 0; }
  // The GL frame buffer drawn into (0: the window's own).
  unsigned framebuffer() const { return fbo_; }

  // Binds the target at `width` x `height` pixels and clears colour, depth and stencil, the colour to
  // `sky` (red, green, blue, alpha).
  void begin(int width, int height, const float sky[4]);
  // Binds it again (after a renderer that drew through frames of its own).
  void bind(int width, int height);
  // Waits until everything asked of the driver is drawn.
  static void finish();
  // The last frame drawn, `width` x `height` RGBA pixels, top row first, opaque.
  std::vector<std::uint8_t> readRgba(int width, int height) const;

 private:
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace gl
