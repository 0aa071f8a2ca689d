/*
 * Checks three engine services without running a game: which addresses may be opened, how the
 * overlay remembers pictures, and how a scrolling grid places its cells. The objects are built
 * directly and used through their own calls, with no world or frame loop; the overlay test calls
 * beginFrame itself.
 */
#include <gtest/gtest.h>

#include "engine/components.h"
#include "engine/overlay.h"
#include "engine/system.h"

namespace {

// The scheme must be lowercase https at the very start, with a host after it; spaces, line breaks
// and quotes are refused.
TEST(SystemServices, OnlyPlainHttpsAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://play.google.com/store/apps/details?id=x", true},
      {"http://example.com", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"HTTPS://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
      {"https://example.com/\"quoted\"", false},
      {" https://example.com", false},
      {"javascript:alert(1)", false},
  };
  for (auto [url, ok] : cases) {
    // A new object per address, so the count of opened addresses can only be 1 or 0.
    engine::SystemServices system;
    std::string handed;
    system.onOpenUrl = [&](const std::string& u) { handed = u; };
    EXPECT_EQ(system.openUrl(url), ok) << url;
    EXPECT_EQ(system.openedUrls().size(), ok ? 1u : 0u) << url;
    EXPECT_EQ(handed, ok ? url : "") << url;
  }
}

// Colour and depth apply to one draw and then reset. beginFrame empties the frame's draws, but the
// last draw of a picture stays available by name.
TEST(Overlay, LatestDrawOfAPictureOutlivesItsFrame) {
  engine::Overlay overlay;
  overlay.setColor({1, 1, 1, 0.25f});
  overlay.setDepth(4);
  overlay.drawPicture({0, 0, 10, 10}, "logo");
  overlay.beginFrame();
  EXPECT_EQ(overlay.drawCount(), 0u);
  ASSERT_NE(overlay.latest("logo"), nullptr);
  EXPECT_FLOAT_EQ(overlay.latest("logo")->color.a, 0.25f);
  EXPECT_EQ(overlay.latest("logo")->depth, 4);
  overlay.drawPicture({0, 0, 10, 10}, "logo");  // the colour and depth went back to white at 0
  EXPECT_FLOAT_EQ(overlay.latest("logo")->color.a, 1.0f);
  EXPECT_EQ(overlay.latest("other"), nullptr);
}

TEST(ScrollGrid, CellsInRowsAndScrollKeptWithinTheContent) {
  engine::ScrollGrid grid;
  grid.columns = 10;
  grid.cellSize = {100, 80};
  grid.spacing = {16, 16};
  grid.padding = {20, 20};
  // With ten columns, index 13 is row 1, column 3. A column step is 100 + 16 and a row step 80 +
  // 16, both starting after the padding of 20.
  const engine::Rect c = grid.cell(13, 0);
  EXPECT_FLOAT_EQ(c.x, 20 + 3 * 116);
  EXPECT_FLOAT_EQ(c.y, 20 + 96);
  EXPECT_FLOAT_EQ(grid.contentHeight(200), 40 + 20 * 80 + 19 * 16);
  // 200 cells make 20 rows, 1944 high, so in a view of 570 the scroll stops at 1374.
  grid.scrollBy(5000, 570, 200);
  EXPECT_FLOAT_EQ(grid.scroll, grid.contentHeight(200) - 570);
  grid.scrollBy(-9000, 570, 200);
  EXPECT_FLOAT_EQ(grid.scroll, 0);
  grid.scrollBy(50, 5000, 200);  // everything fits: no scrolling
  EXPECT_FLOAT_EQ(grid.scroll, 0);
  grid.columns = 0;
  EXPECT_EQ(grid.rows(7), 7);  // a broken column count still lays out one a row
}

}  // namespace
