// The game's own advert cards in the window (no real advertising): a full-screen card for an
// interstitial or a video, with its countdown and, once it has run, a close button; banners as
// strips at their places. The player may leave a card early (a rewarded video then pays nothing).
#pragma once

#include <imgui.h>

#include <vector>

#include "engine/math.h"
#include "platform/sdl/ui_theme.h"

namespace sdl {

struct AdCardView {
  enum class Kind { None, Interstitial, Rewarded, Video } kind = Kind::None;
  double secondsLeft = 0;  // until it may be closed
  bool canClose = false;
};

struct AdBannerView {
  bool mediumRectangle = false;  // else a full-width strip
  bool bottomLeft = false;       // else at the top
  bool filled = false;           // an advert has arrived; until then the space stays empty
};

enum class AdAction { None, Close, LeaveEarly };

// Where each part of a card stands, for drawing and for taking presses.
struct AdCardLayout {
  engine::Rect card, closeButton, leaveButton;
};
AdCardLayout adCardLayout(const engine::Rect& screen, float scale, float minTarget);
// The strip of a banner on the screen.
engine::Rect bannerRect(const AdBannerView& banner, const engine::Rect& screen, float scale);

class AdCards {
 public:
  // Draws the banners, then the card when one is up, and returns what the player did with it this
  // frame: a press of its close button (once it may close) or of its leave button, or the Back key
  // (`backPressed`), which closes a card that may close and leaves one that may not.
  AdAction draw(ImDrawList& list, const engine::Rect& screen, float scale, float minTarget,
                const UiFonts& fonts, const AdCardView& card, const std::vector<AdBannerView>& banners,
                bool backPressed);

 private:
  bool pressedClose_ = false, pressedLeave_ = false;
};

}  // namespace sdl
