// The completion handler of the six-level selection screen.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "mission/completepenals.h"
#include "state/keys.h"
#include "support/test_world.h"

namespace {

// The unlock level becomes the larger of the chosen and the stored level: 3 over 2 gives 3, while
// 1 over 2 leaves 2, so replaying an earlier level locks nothing again. Equal values, zeros
// included, stay as they are.
TEST(SixLevelScreen, CompletionRaisesTheUnlockLevelOnlyUpwards) {
  struct Case {
    int chosen, unlocked, after;
  } cases[] = {{3, 2, 3}, {2, 2, 2}, {1, 2, 2}, {0, 0, 0}};
  for (const Case& c : cases) {
    testing_support::TestWorld w({.physics = false});
    auto& panel = w.add<completepenals>(w.object("Complete"));
    w.store().setInt(keys::levelselect, c.chosen);
    w.store().setInt(keys::levels, c.unlocked);
    w.frames(1);
    panel.completedd();
    EXPECT_EQ(w.store().getInt(keys::levels), c.after)
        << "chosen " << c.chosen << ", unlocked " << c.unlocked;
    EXPECT_TRUE(engine::Log::contains("completedddddddddddddddddddddd"));
  }
}

}  // namespace
