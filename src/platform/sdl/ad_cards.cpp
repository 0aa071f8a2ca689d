/*
 * Draws advert banners and a full-screen advert card with ImGui, and reports what the player did
 * with the card in that frame. Positions come from adCardLayout and bannerRect, and draw uses the
 * same button rectangles for painting and for hit tests, so the two cannot drift apart. A pointer
 * press counts only when it both starts and ends on the button, which the two pressed flags
 * remember between frames. Call draw on frames without a card too, since that is what clears a
 * press left over from the last one.
 */
#include "platform/sdl/ad_cards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl/ui_layout.h"
#include "platform/sdl/ui_shapes.h"

namespace sdl {

namespace {

// The left and top edges count as inside, the right and bottom ones do not, so a rectangle of zero
// width or height holds no point.
bool inside(const engine::Rect& r, ImVec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

// Measures the text without wrapping (FLT_MAX) and halves the spare room. Text larger than `r`
// gives a negative offset and sticks out equally on both sides.
void centredText(ImDrawList& list, ImFont* font, float size, const engine::Rect& r, ImU32 colour,
                 const char* text) {
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
  list.AddText(font, size, {r.x + (r.width - ts.x) / 2, r.y + (r.height - ts.y) / 2}, colour, text);
}

void button(ImDrawList& list, const UiFonts& fonts, const engine::Rect& r, float scale, ImU32 fill,
            const char* text, bool down) {
  const float round = 12 * scale;
  // The shadow is drawn first and lies 4 * scale lower, which makes the button look raised. Held
  // down, the shadow slips fully behind the face; the face itself stays put, so its hit area still
  // matches.
  const float lift = down ? 0 : 4 * scale;
  filledBox(list, {r.x, r.y + lift}, {r.x + r.width, r.y + r.height + lift}, IM_COL32(0, 0, 0, 110), round);
  filledBox(list, {r.x, r.y}, {r.x + r.width, r.y + r.height}, fill, round);
  outlineBox(list, {r.x, r.y}, {r.x + r.width, r.y + r.height}, theme::kButtonEdge, round, 2 * scale);
  centredText(list, fonts.body, 30 * scale, r, theme::kButtonText, text);
}

}  // namespace

AdCardLayout adCardLayout(const engine::Rect& s, float scale, float minTarget) {
  AdCardLayout l;
  const float margin = 40 * scale;
  // A 1920x1080 screen at scale 1 gives an 1840x1000 card at (40, 40). On a screen smaller than
  // the two margins the size stops at zero instead of going negative.
  l.card = {s.x + margin, s.y + margin, std::max(0.0f, s.width - 2 * margin),
            std::max(0.0f, s.height - 2 * margin)};
  // `minTarget` is the floor for touch: at scale 0.3 with a minimum of 48, the height would be 21
  // and becomes 48, while the width stays 60.
  const float bw = std::max(minTarget, 200 * scale), bh = std::max(minTarget, 70 * scale);
  // Measured back from the card's right edge, so a button widened by `minTarget` grows inwards.
  // The leave button sits in the opposite corner, growing up and to the right.
  l.closeButton = {l.card.x + l.card.width - bw - 24 * scale, l.card.y + 24 * scale, bw, bh};
  l.leaveButton = {l.card.x + 24 * scale, l.card.y + l.card.height - bh - 24 * scale,
                   std::max(minTarget, 300 * scale), bh};
  return l;
}

// Both shapes start at the left edge of the screen; `bottomLeft` only chooses between bottom and
// top. On a 1080-high screen at scale 1 a bottom strip starts at 1020.
engine::Rect bannerRect(const AdBannerView& b, const engine::Rect& s, float scale) {
  if (b.mediumRectangle) {
    // 300x250 in reference pixels, at the bottom left.
    const float w = 300 * scale, h = 250 * scale;
    return {s.x, b.bottomLeft ? s.y + s.height - h : s.y, w, h};
  }
  const float h = 60 * scale;
  return {s.x, b.bottomLeft ? s.y + s.height - h : s.y, s.width, h};
}

AdAction AdCards::draw(ImDrawList& list, const engine::Rect& screen, float scale, float minTarget,
                       const UiFonts& fonts, const AdCardView& card, const std::vector<AdBannerView>& banners,
                       bool backPressed) {
  for (const AdBannerView& b : banners) {
    if (!b.filled) continue;
    const engine::Rect r = bannerRect(b, screen, scale);
    list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(250, 236, 200, 240));
    list.AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, IM_COL32(214, 92, 28, 255), 0, 0, 3 * scale);
    centredText(list, fonts.title, 26 * scale, r, IM_COL32(120, 40, 10, 255),
                b.mediumRectangle ? "More dragons\nin the showroom" : "Korvalen  -  burn them all!");
  }
  // Forgetting the press here keeps one begun on a card that has gone from counting on the next
  // card.
  if (card.kind == AdCardView::Kind::None) {
    pressedClose_ = pressedLeave_ = false;
    return AdAction::None;
  }

  const AdCardLayout l = adCardLayout(screen, scale, minTarget);
  // Drawn after the banners, so this nearly opaque sheet darkens them along with the rest of the
  // screen.
  list.AddRectFilled({screen.x, screen.y}, {screen.x + screen.width, screen.y + screen.height},
                     IM_COL32(8, 6, 12, 235));
  list.AddRectFilledMultiColor({l.card.x, l.card.y}, {l.card.x + l.card.width, l.card.y + l.card.height},
                               IM_COL32(120, 34, 14, 255), IM_COL32(200, 86, 24, 255),
                               IM_COL32(60, 20, 40, 255), IM_COL32(30, 14, 30, 255));
  const char* what = card.kind == AdCardView::Kind::Rewarded ? "Rewarded video"
                     : card.kind == AdCardView::Kind::Video  ? "Video"
                                                             : "Advert";
  // The lines hang from one another: on a card 1000 high at y 40 and scale 1, the title starts at
  // 290, the slogan at 380 and the countdown at 460. Moving the title moves all three.
  engine::Rect title{l.card.x, l.card.y + l.card.height * 0.25f, l.card.width, 80 * scale};
  centredText(list, fonts.title, 64 * scale, title, IM_COL32(255, 220, 120, 255), "KORVALEN");
  engine::Rect line{l.card.x, title.y + 90 * scale, l.card.width, 50 * scale};
  centredText(list, fonts.body, 32 * scale, line, theme::kText,
              "Twenty dragons. One map. Nothing left standing.");
  engine::Rect tag{l.card.x + 24 * scale, l.card.y + 24 * scale, 260 * scale, 40 * scale};
  list.AddText(fonts.body, 26 * scale, {tag.x, tag.y}, IM_COL32(255, 255, 255, 200), what);

  char countdown[64];
  if (!card.canClose) {
    // Rounded up, so 4.2 seconds read as 5 and the count does not show 0 while time is left. A
    // negative remainder shows as 0.
    const int s = static_cast<int>(std::ceil(std::max(0.0, card.secondsLeft)));
    std::snprintf(countdown, sizeof countdown, "You can close this in %d", s);
    engine::Rect c{l.card.x, line.y + 80 * scale, l.card.width, 40 * scale};
    centredText(list, fonts.body, 30 * scale, c, IM_COL32(255, 255, 255, 220), countdown);
  }

  const ImGuiIO& io = ImGui::GetIO();
  const ImVec2 p = io.MousePos;
  AdAction action = AdAction::None;
  if (card.canClose) {
    // A click elsewhere sets the flag to false, so sliding onto the button before letting go does
    // nothing. The click is handled before the release, so a tap that falls within one frame still
    // works.
    if (io.MouseClicked[0]) pressedClose_ = inside(l.closeButton, p);
    button(list, fonts, l.closeButton, scale, IM_COL32(214, 92, 28, 255), "Close",
           pressedClose_ && io.MouseDown[0]);
    if (io.MouseReleased[0] && pressedClose_ && inside(l.closeButton, p)) action = AdAction::Close;
    // Back needs no matching press and acts at once.
    if (backPressed) action = AdAction::Close;
  } else {
    const char* leave = card.kind == AdCardView::Kind::Rewarded ? "Leave (no reward)" : "Leave";
    // Uses its own flag: if the card becomes closable while this button is held, the release does
    // not count as a press of Close.
    if (io.MouseClicked[0]) pressedLeave_ = inside(l.leaveButton, p);
    button(list, fonts, l.leaveButton, scale, IM_COL32(70, 60, 70, 230), leave,
           pressedLeave_ && io.MouseDown[0]);
    if (io.MouseReleased[0] && pressedLeave_ && inside(l.leaveButton, p)) action = AdAction::LeaveEarly;
    if (backPressed) action = AdAction::LeaveEarly;
  }
  // Must follow the tests above, which still need the flags. Both are cleared whichever button was
  // shown.
  if (io.MouseReleased[0]) pressedClose_ = pressedLeave_ = false;
  return action;
}

}  // namespace sdl
