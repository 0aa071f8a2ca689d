// The graphics quality a first run picks from the frames it measures, and that it is picked only once,
// only where frame times are real, and handed to the renderer in every frame.
#include "world/looks/render_quality.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "state/keys.h"
#include "world_support.h"

namespace {

using engine::RenderQuality;
using world::RenderQualityKeeper;
using world::RenderQualitySetting;
using world_test::TestWorld;

TEST(RenderQuality, TheFirstRunPicksFromItsTypicalFrameOnceAndOnlyWhereFramesAreReal) {
  struct Case {
    const char* what;
    bool realFrames;
    float frameSeconds;
    bool picked;
    RenderQuality quality;
  };
  const Case cases[] = {
      {"a fast machine gets the anti-aliased, dense setting", true, 0.004f, true, RenderQuality::High},
      {"a display's 60 Hz keeps medium", true, 1.0f / 60.0f, true, RenderQuality::Medium},
      {"a slow software renderer gets low", true, 0.04f, true, RenderQuality::Low},
      {"headless frames at a fixed time pick nothing", false, 0.04f, false, RenderQuality::Medium},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    w.engine().system().realFrameTimes = c.realFrames;
    w.add<RenderQualityKeeper>(w.object("Keeper"));
    w.frames(200, c.frameSeconds);
    EXPECT_EQ(RenderQualitySetting::chosen(w.engine().store()), c.picked);
    EXPECT_EQ(w.engine().system().renderQuality, c.quality);
    // Once picked it stays, however the frames go later.
    w.frames(200, c.frameSeconds > 0.01f ? 0.002f : 0.05f);
    EXPECT_EQ(w.engine().system().renderQuality, c.quality);
  }
}

TEST(RenderQuality, ThePlayersChoiceReachesTheRendererAndOddValuesReadAsMedium) {
  TestWorld w;
  w.engine().store().setInt(keys::renderQuality, 0);
  w.add<RenderQualityKeeper>(w.object("Keeper"));
  w.frames(2);
  EXPECT_EQ(w.engine().system().renderQuality, RenderQuality::Low);
  RenderQualitySetting::step(w.engine().store());
  RenderQualitySetting::step(w.engine().store());
  w.frames(1);
  EXPECT_EQ(w.engine().system().renderQuality, RenderQuality::High);
  RenderQualitySetting::step(w.engine().store());
  EXPECT_EQ(RenderQualitySetting::read(w.engine().store()), RenderQuality::Low);
  for (int odd : {-1, 3, 1000}) {
    w.engine().store().setInt(keys::renderQuality, odd);
    w.frames(1);
    EXPECT_EQ(w.engine().system().renderQuality, RenderQuality::Medium) << odd;
  }
}

}  // namespace
