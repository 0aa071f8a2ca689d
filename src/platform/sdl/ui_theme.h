// The game's look for the on-screen UI: fonts from the system's DejaVu family (a bold face for
// titles) and colours of fire on dusk, instead of the toolkit's default style.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <memory>

namespace sdl {

struct UiFonts {
  ImFont* body = nullptr;   // labels and buttons
  ImFont* title = nullptr;  // large labels
  float bakedSize = 0;      // pixel size the fonts were rasterised at; drawn scaled from it
};

// The fonts, rasterised into their own atlas (falling back to the built-in font, with one warning,
// when the font files are missing). Needs no UI context, so it can run on a helper thread while the
// window opens.
struct FontBake {
  std::unique_ptr<ImFontAtlas> atlas;
  UiFonts fonts;
};
FontBake bakeFonts();
// Applies the game's style to the current UI context.
void applyStyle(float dpiScale);

namespace theme {
inline constexpr ImU32 kButton = IM_COL32(214, 92, 28, 255);
inline constexpr ImU32 kButtonText = IM_COL32(255, 246, 230, 255);
inline constexpr ImU32 kButtonEdge = IM_COL32(255, 196, 120, 255);
inline constexpr ImU32 kDisabled = IM_COL32(96, 92, 90, 200);
inline constexpr ImU32 kSliderBack = IM_COL32(20, 16, 14, 200);
inline constexpr ImU32 kSliderFill = IM_COL32(90, 210, 70, 255);
inline constexpr ImU32 kToastBack = IM_COL32(24, 20, 30, 230);
inline constexpr ImU32 kText = IM_COL32(255, 255, 255, 255);
}  // namespace theme

// Candidate folders of the DejaVu fonts.
std::filesystem::path findFont(const char* fileName);

}  // namespace sdl
