// Rounded boxes at any size: a resize may squeeze a panel to a few pixels at a tiny scale, and the
// drawing library must never be handed a corner it divides by zero on.
#include "platform/sdl/ui_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/sdl/demo_label.h"
#include "platform/sdl/ui_layout.h"
#include "platform/sdl/ui_theme.h"

namespace {

TEST(UiShapesTest, CornerRadiusFitsTheBoxOrIsSquare) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float radius, width, height, want;
  };
  const Case cases[] = {
      {12, 200, 60, 12},            // fits
      {12, 20, 60, 9},              // cut to half the narrow side, less the library's straight pixel
      {12, 60, -20, 9},             // a box drawn right to left is as wide
      {0.48f, 300, 2.0000002f, 0},  // a 30 px window's 2 px panel: square, not an arc of 1e-7
      {0.9f, 300, 300, 0},          // under a pixel
      {12, 2.5f, 2.5f, 0},          // the box holds no corner at all
      {nan, 100, 100, 0},
      {12, nan, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(sdl::cornerRadius(c.radius, c.width, c.height), c.want)
        << c.radius << " on " << c.width << "x" << c.height;
}

// The real drawing library, without a window: boxes and the demo label at the scale of windows a few
// pixels high. Before the radius was cut this died of a division by zero (SIGFPE).
TEST(UiShapesTest, TinyWindowsDrawWithoutFault) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.Fonts->AddFontDefault();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  sdl::UiFonts fonts;
  fonts.body = fonts.title = io.Fonts->Fonts[0];
  for (const float screenH : {30.0f, 20.0f, 8.0f, 1.0f}) {
    io.DisplaySize = ImVec2(1280, screenH);
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const float scale = sdl::uiScale(screenH);
    for (const float side : {2.0000002f, 2.01f, 2.5f, 3.0f, 0.0f})
      for (const float radius : {4.0f, 8.0f, 12.0f, 600.0f}) {
        // From the origin, where a float still holds the hair over two pixels.
        sdl::filledBox(list, {0, 0}, {300 * scale, side}, IM_COL32_WHITE, radius * scale);
        sdl::outlineBox(list, {0, 0}, {side, side}, IM_COL32_WHITE, radius * scale, 2 * scale);
      }
    sdl::drawDemoLabel(list, {0, 0, 1280, screenH}, scale, fonts);
    ImGui::Render();
    EXPECT_GT(list.VtxBuffer.Size, 0);
  }
  ImGui::DestroyContext();
}

}  // namespace
