/*
 * Finds the DejaVu files, rasterises them into an atlas and sets the sizes and colours of the
 * current ImGui context. bakeFonts() needs no context, but applyStyle() does. The font pointers in
 * a FontBake point into its atlas, so they are good only while that atlas lives.
 */
#include "platform/sdl/ui_theme.h"

#include <system_error>

#include "engine/log.h"

namespace sdl {

std::filesystem::path findFont(const char* fileName) {
  static const char* const kFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                         "/usr/share/fonts/dejavu"};
  for (const char* folder : kFolders) {
    std::filesystem::path p = std::filesystem::path(folder) / fileName;
    // With an error_code, a missing or unreadable folder counts as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

FontBake bakeFonts() {
  FontBake bake;
  bake.atlas = std::make_unique<ImFontAtlas>();
  ImFontAtlas& atlas = *bake.atlas;
  UiFonts& fonts = bake.fonts;
  // Baked large once and drawn scaled, so a resize never rebuilds the atlas.
  fonts.bakedSize = 48.0f;
  const auto body = findFont("DejaVuSans.ttf");
  const auto bold = findFont("DejaVuSans-Bold.ttf");
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  if (!body.empty()) fonts.body = atlas.AddFontFromFileTTF(body.c_str(), fonts.bakedSize, &config);
  if (!bold.empty()) fonts.title = atlas.AddFontFromFileTTF(bold.c_str(), fonts.bakedSize, &config);
  if (!fonts.body) {
    engine::Log::warning("ui: the DejaVu fonts (fonts-dejavu-core) are missing; using the built-in font");
    ImFontConfig fallback;
    fallback.SizePixels = 13.0f;
    fonts.body = atlas.AddFontDefault(&fallback);
    fonts.bakedSize = 13.0f;
  }
  if (!fonts.title) fonts.title = fonts.body;
  // Rasterises now, on the calling thread, rather than when the texture is first asked for.
  atlas.Build();
  return bake;
}

void applyStyle(float dpiScale) {
  ImGuiStyle& style = ImGui::GetStyle();
  // Starting from the defaults keeps a second call from scaling sizes that are already scaled.
  style = ImGuiStyle();
  style.WindowRounding = 14.0f;
  style.FrameRounding = 10.0f;
  style.WindowBorderSize = 0.0f;
  style.FramePadding = ImVec2(14, 8);
  style.ItemSpacing = ImVec2(12, 10);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = ImVec4(1.0f, 0.97f, 0.92f, 1.0f);
  c[ImGuiCol_WindowBg] = ImVec4(0.09f, 0.07f, 0.11f, 0.94f);
  c[ImGuiCol_Button] = ImVec4(0.84f, 0.36f, 0.11f, 1.0f);
  c[ImGuiCol_ButtonHovered] = ImVec4(0.95f, 0.47f, 0.16f, 1.0f);
  c[ImGuiCol_ButtonActive] = ImVec4(0.62f, 0.24f, 0.06f, 1.0f);
  c[ImGuiCol_Border] = ImVec4(1.0f, 0.77f, 0.47f, 0.6f);
  // Comes after the sizes are set, since it multiplies them: at 1.5 a WindowRounding of 14 becomes
  // 21. A scale of zero or less counts as 1.
  style.ScaleAllSizes(dpiScale > 0 ? dpiScale : 1.0f);
}

}  // namespace sdl
