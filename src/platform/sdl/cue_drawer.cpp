/*
 * Draws the cues laid over the game picture: target brackets, arrows, short texts, hint boxes and
 * a red flash at the screen edges. drawScreenCues walks the list twice, hints first, and passes
 * each cue to drawCue, which converts its position to pixels and picks a shape by kind. Later
 * calls paint over earlier ones in the draw list, so the order decides what stays visible, and the
 * flash goes on last. A cue's strength mostly acts as opacity, applied through withAlpha.
 */
#include "platform/sdl/cue_drawer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace sdl {

namespace {

// Scales the colour's own alpha instead of replacing it: alpha 128 at strength 0.5 becomes 64.
// Strength is clamped to 0..1, so the result cannot spill into the other channels.
ImU32 withAlpha(ImU32 c, float a) {
  const int alpha =
      static_cast<int>(std::lround(std::clamp(a, 0.0f, 1.0f) * ((c >> IM_COL32_A_SHIFT) & 0xFF)));
  return (c & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT);
}

// A unit vector on the screen at `degrees` clockwise from up (screen y grows downwards).
ImVec2 along(float degrees) {
  // 0 degrees gives (0, -1), up, and 90 gives (1, 0), right.
  const float a = degrees * 3.14159265f / 180.0f;
  return {std::sin(a), -std::cos(a)};
}

// Steps from `a` along `b` by `k`; a negative `k` goes backwards, as in add(tip, d, -size).
ImVec2 add(ImVec2 a, ImVec2 b, float k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

void bracket(ImDrawList& list, ImVec2 c, float size, ImU32 colour, float thick) {
  // The arms are 28% of the size but at least 6 pixels, so a far target stays visible. At size 10
  // the 6-pixel arms overlap and the bracket closes into a box.
  const float h = size * 0.5f, arm = std::max(6.0f, size * 0.28f);
  const ImU32 shadow = IM_COL32(0, 0, 0, 150);
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2) {
      const ImVec2 corner{c.x + sx * h, c.y + sy * h};
      // sx and sy name the corner, and subtracting them turns both arms inwards along the box's
      // sides.
      const ImVec2 pts[3] = {{corner.x, corner.y - sy * arm}, corner, {corner.x - sx * arm, corner.y}};
      list.AddPolyline(pts, 3, shadow, 0, thick + 2.5f);
      list.AddPolyline(pts, 3, colour, 0, thick);
    }
}

void arrow(ImDrawList& list, ImVec2 tip, float degrees, float size, ImU32 fill) {
  // `side` is `d` turned a quarter clockwise on the screen: for an arrow pointing up it points
  // right.
  const ImVec2 d = along(degrees), side{-d.y, d.x};
  // With the tip at (100, 100), pointing up at size 20, the wings land at (111, 120) and (89, 120)
  // and the notch at (100, 114).
  const ImVec2 back = add(tip, d, -size);
  const ImVec2 a = add(back, side, size * 0.55f), b = add(back, side, -size * 0.55f);
  const ImVec2 notch = add(tip, d, -size * 0.7f);
  const ImVec2 outline[4] = {tip, a, notch, b};
  list.AddConvexPolyFilled(outline, 4, IM_COL32(0, 0, 0, 170));  // a dark rim all round
  // Tip and wings move inwards by fixed pixel amounts, so the dark rim there keeps its width at
  // any arrow size.
  const ImVec2 in[4] = {add(tip, d, -2.5f), add(a, add(d, side, -0.8f), 2.5f), add(notch, d, -1.0f),
                        add(b, add(d, side, 0.8f), 2.5f)};
  // The notch makes the shape concave, so it is filled as two triangles that share the line from
  // tip to notch.
  list.AddTriangleFilled(in[0], in[1], in[2], fill);
  list.AddTriangleFilled(in[0], in[2], in[3], fill);
}

void text(ImDrawList& list, const UiFonts& fonts, float size, ImVec2 centre, ImU32 colour, const char* s) {
  const ImVec2 ts = fonts.title->CalcTextSizeA(size, FLT_MAX, 0.0f, s);
  const ImVec2 at{centre.x - ts.x / 2, centre.y - ts.y / 2};
  // The shadow takes its opacity from the text colour, so both fade together and no dark copy
  // remains when the text is gone.
  const float a = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
  list.AddText(fonts.title, size, {at.x + 2, at.y + 2}, IM_COL32(0, 0, 0, static_cast<int>(170 * a)), s);
  list.AddText(fonts.title, size, at, colour, s);
}

void edgeFlash(ImDrawList& list, const engine::Rect& screen, float strength) {
  const ImU32 edge = IM_COL32(230, 20, 10, static_cast<int>(170 * std::clamp(strength, 0.0f, 1.0f)));
  const ImU32 clear = IM_COL32(230, 20, 10, 0);
  // The side bands also use the height, which gives all four the same thickness: about 151 pixels
  // at 1080. They overlap in the corners, which therefore look redder.
  const float w = screen.width, h = screen.height, band = h * 0.14f;
  // The corner colours run clockwise from the top left, so swapping two of them turns the fade the
  // wrong way.
  list.AddRectFilledMultiColor({0, 0}, {w, band}, edge, edge, clear, clear);
  list.AddRectFilledMultiColor({0, h - band}, {w, h}, clear, clear, edge, edge);
  list.AddRectFilledMultiColor({0, 0}, {band, h}, edge, clear, clear, edge);
  list.AddRectFilledMultiColor({w - band, 0}, {w, h}, clear, edge, edge, clear);
}

void drawCue(ImDrawList& list, const engine::ScreenCue& c, engine::Vec2 toScreen, float scale, float thick,
             const UiFonts& fonts) {
  const ImVec2 at{c.at.x * toScreen.x, c.at.y * toScreen.y};
  // The size follows the vertical scale alone, so a bracket stays square whatever the screen's
  // proportions.
  const float size = c.size * toScreen.y;
  switch (c.kind) {
    case engine::CueKind::Target:
      bracket(list, at, size, withAlpha(cue_colour::kTarget, c.strength), thick);
      break;
    case engine::CueKind::AimedTarget: {
      bracket(list, at, size + 6 * scale, withAlpha(cue_colour::kAimed, c.strength), thick + 1);
      // The marker's tip sits 10 * scale above the target's own box. The bracket is 6 * scale
      // larger, 3 on each side, which leaves a gap of 7 * scale.
      const float top = at.y - size * 0.5f - 10 * scale;
      list.AddTriangleFilled({at.x - 9 * scale, top - 12 * scale}, {at.x + 9 * scale, top - 12 * scale},
                             {at.x, top}, cue_colour::kAimed);
      break;
    }
    case engine::CueKind::AimPoint:
      // The thicker dark ring goes underneath, so the thin light one shows on bright ground too.
      list.AddCircle(at, size * 0.5f * scale, IM_COL32(0, 0, 0, 120), 20, thick + 2);
      list.AddCircle(at, size * 0.5f * scale, IM_COL32(255, 255, 255, 200), 20, thick * 0.7f);
      break;
    case engine::CueKind::EdgeArrow:
      arrow(list, at, c.angle, size * scale, withAlpha(cue_colour::kArrow, c.strength));
      break;
    case engine::CueKind::MissileWarning: {
      // A red chevron pointing out towards the missile, and the word beside it, brighter as it nears.
      const ImU32 red = withAlpha(cue_colour::kWarning, c.strength);
      arrow(list, at, c.angle, size * scale, red);
      // Beside it on the way in from a side; to its right at the top or the bottom, where the way in
      // is the middle of the picture and the dragon.
      const ImVec2 d = along(c.angle);
      // With an arrow 40 pixels long at scale 1, a missile from the right puts the label's centre
      // 56 pixels left of the tip. One from straight ahead puts it 24 below and 99 to the right.
      // At exactly 45 degrees the sideways rule applies.
      const ImVec2 label = std::fabs(d.x) >= std::fabs(d.y) ? add(at, d, -size * scale * 1.4f)
                                                            : add(add(at, d, -size * scale * 0.6f), {1, 0},
                                                                  size * scale * 0.6f + 75 * scale);
      // A cue without text still gets its arrow.
      if (c.text)
        text(list, fonts, 30 * scale, label, withAlpha(IM_COL32(255, 225, 215, 255), c.strength), c.text);
      break;
    }
    case engine::CueKind::KillPopup:
      if (c.text)
        text(list, fonts, c.size * scale, at, withAlpha(IM_COL32(255, 230, 150, 255), c.strength), c.text);
      break;
    case engine::CueKind::Hint:
      if (c.text) {
        // Here, as for the kill popup, `c.size` is a font size scaled only by `scale`, not a share
        // of the screen height like the sizes above.
        const float fs = c.size * scale;
        const ImVec2 ts = fonts.title->CalcTextSizeA(fs, FLT_MAX, 0.0f, c.text);
        const float px = 22 * scale, py = 10 * scale;
        // The box is the measured text plus padding: 200x30 text at scale 1 gets 244x50. Its
        // opacity follows the strength too, so it fades with its words.
        list.AddRectFilled({at.x - ts.x / 2 - px, at.y - ts.y / 2 - py},
                           {at.x + ts.x / 2 + px, at.y + ts.y / 2 + py},
                           withAlpha(theme::kToastBack, c.strength * 0.6f), 10 * scale);
        text(list, fonts, fs, at, withAlpha(IM_COL32(255, 240, 200, 255), c.strength), c.text);
      }
      break;
  }
}

}  // namespace

void drawScreenCues(ImDrawList& list, const engine::ScreenCues& cues, engine::Vec2 toScreen,
                    const engine::Rect& screen, float scale, const UiFonts& fonts) {
  // Lines stop thinning at 2 pixels, which is reached once scale falls below two thirds.
  const float thick = std::max(2.0f, 3.0f * scale);
  // Hints first: a bracket or a warning that falls on a hint's box stays on top of it.
  for (int pass = 0; pass < 2; ++pass)
    for (const engine::ScreenCue& c : cues)
      if ((c.kind == engine::CueKind::Hint) == (pass == 0)) drawCue(list, c, toScreen, scale, thick, fonts);
  if (cues.hitFlash > 0) edgeFlash(list, screen, cues.hitFlash);
}

}  // namespace sdl
