// Where the advert card's buttons and the banners stand: inside the screen, finger-sized, apart.
#include "platform/sdl/ad_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/ui_components.h"
#include "platform/sdl/ui_layout.h"
#include "support/test_world.h"

namespace {

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width + 1e-3f &&
         inner.y + inner.height <= outer.y + outer.height + 1e-3f;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(AdCardsTest, CardButtonsFitTheScreenAndFingers) {
  struct Case {
    const char* what;
    engine::Rect screen;
    float minTarget;
  };
  const Case cases[] = {
      {"720p", {0, 0, 1280, 720}, 34},
      {"a phone held sideways at 400 dpi", {0, 0, 2400, 1080}, 142},
      {"a small window", {0, 0, 480, 270}, 34},
  };
  for (const Case& c : cases) {
    const float scale = sdl::uiScale(c.screen.height);
    const sdl::AdCardLayout l = sdl::adCardLayout(c.screen, scale, c.minTarget);
    EXPECT_TRUE(inside(l.card, c.screen)) << c.what;
    EXPECT_TRUE(inside(l.closeButton, c.screen)) << c.what;
    EXPECT_TRUE(inside(l.leaveButton, c.screen)) << c.what;
    EXPECT_GE(l.closeButton.width, c.minTarget) << c.what;
    EXPECT_GE(l.closeButton.height, c.minTarget) << c.what;
    EXPECT_GE(l.leaveButton.height, c.minTarget) << c.what;
    EXPECT_FALSE(overlap(l.closeButton, l.leaveButton)) << c.what;
  }
}

TEST(AdCardsTest, BannersStandAtTheirPlaces) {
  const engine::Rect screen{0, 0, 1920, 1080};
  const float scale = sdl::uiScale(screen.height);
  const engine::Rect top = sdl::bannerRect({false, false, true}, screen, scale);
  EXPECT_EQ(top.y, 0);
  EXPECT_EQ(top.width, 1920);
  const engine::Rect medium = sdl::bannerRect({true, true, true}, screen, scale);
  EXPECT_EQ(medium.x, 0);
  EXPECT_FLOAT_EQ(medium.y + medium.height, 1080);
  EXPECT_FLOAT_EQ(medium.width, 300 * scale);
  EXPECT_FALSE(overlap(top, medium));
}

// The screen rectangles of the buttons shown under `o`, laid out as the UI drawer does (scroll grids
// aside: no menu screen that shows banners has one).
void shownButtons(const engine::SceneObject& o, const engine::Rect& parent, float screenH,
                  std::vector<std::pair<std::string, engine::Rect>>& out) {
  if (!o.activeSelf() || o.component<engine::ScrollGrid>()) return;
  const auto anchors = sdl::uiRectOf(o);
  const engine::Rect rect = anchors ? sdl::layoutRect(*anchors, parent, screenH) : parent;
  if (o.component<engine::Button>()) out.emplace_back(o.name(), rect);
  for (const engine::SceneObject* kid : o.children()) shownButtons(*kid, rect, screenH, out);
}

// The main menu and the "More" screen show the top banner and the bottom-left medium rectangle:
// no button a player must press may stand under either, on a desktop window or a wide phone.
TEST(AdCardsTest, MenuButtonsStayClearOfTheBanners) {
  testing_support::TestWorld w({.physics = false});
  for (const char* scene : {"MainMenuFinal", "MainMenu"}) {
    ASSERT_TRUE(w.engine().loadSceneNow(scene)) << scene;
    w.frames(2);
    for (const engine::Rect screen :
         {engine::Rect{0, 0, 1280, 720}, engine::Rect{0, 0, 2400, 1080}, engine::Rect{0, 0, 960, 720}}) {
      const float scale = sdl::uiScale(screen.height);
      const engine::Rect top = sdl::bannerRect({false, false, true}, screen, scale);
      const engine::Rect medium = sdl::bannerRect({true, true, true}, screen, scale);
      std::vector<std::pair<std::string, engine::Rect>> buttons;
      w.engine().forEachObject([&](engine::SceneObject& o) {
        if (!o.parent()) shownButtons(o, screen, screen.height, buttons);
      });
      EXPECT_GT(buttons.size(), 3u) << scene;
      for (const auto& [name, r] : buttons) {
        EXPECT_FALSE(overlap(r, top))
            << scene << " " << name << " at " << screen.width << "x" << screen.height;
        EXPECT_FALSE(overlap(r, medium))
            << scene << " " << name << " at " << screen.width << "x" << screen.height;
      }
    }
  }
}

}  // namespace
