/*
 * Checks delayed calls, delayed destruction and coroutine sequences against counted frames of 1/60
 * s. Delays run on game time and stop at time scale 0, while sequences go by frames and keep
 * stepping.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "test_behaviours.h"

using testing_support::TestWorld;

namespace {

// Counts its steps before each wait, so steps shows how far the sequence has come; after three it
// ends and the count stays put.
class Sequencer : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Sequencer)
 public:
  int steps = 0;
  void onStarted() override { startSequence(run()); }
  engine::Sequence run() {
    for (int i = 0; i < 3; ++i) {
      ++steps;
      co_await engine::nextFrame();
    }
  }
};
void Sequencer::describe(engine::ClassDescription<Sequencer>& d) { d.field("steps", &Sequencer::steps); }
KORVALEN_REGISTER(Sequencer);

TEST(Timing, DelayedCallsFireOnGameTimeInOrderAndWaitWhilePaused) {
  HookRecorder::journal.clear();
  TestWorld w({.physics = false});
  auto& a = w.add<HookRecorder>(w.object("A"));
  a.label = "a";
  auto& b = w.add<HookRecorder>(w.object("B"));
  b.label = "b";
  w.frames(1);
  // Drops the created and started entries, leaving only pings to compare.
  HookRecorder::journal.clear();
  a.callLater("Ping", 0.5f);
  // Asked for second but due first: 15 frames make 0.25 s, and 15 more reach the 0.5 s of the
  // other call.
  b.callLater("Ping", 0.25f);
  w.engine().setTimeScale(0);
  w.frames(120);
  EXPECT_TRUE(HookRecorder::journal.empty());
  w.engine().setTimeScale(1);
  w.frames(15);
  EXPECT_EQ(HookRecorder::journal, std::vector<std::string>{"b:ping"});
  w.frames(15);
  EXPECT_EQ(HookRecorder::journal, (std::vector<std::string>{"b:ping", "a:ping"}));
}

TEST(Timing, PendingCallsDieWithTheirObject) {
  HookRecorder::journal.clear();
  TestWorld w({.physics = false});
  auto& a = w.add<HookRecorder>(w.object("A"));
  w.frames(1);
  HookRecorder::journal.clear();
  a.callLater("Ping", 0.1f);
  w.engine().destroy(a.self());
  // Half a second, well past the 0.1 s at which the call was due.
  w.frames(30);
  EXPECT_TRUE(HookRecorder::journal.empty());
}

TEST(Timing, DelayedDestroyWaitsOutAPause) {
  TestWorld w({.physics = false});
  engine::SceneObject& o = w.object("Wreck");
  const auto ref = o.ref();
  w.engine().destroy(ref, 1.0f);
  w.frames(30);
  w.engine().setTimeScale(0);
  w.frames(600);
  EXPECT_TRUE(ref);
  w.engine().setTimeScale(1);
  // Together with the 30 frames before the pause this makes 59 of the 60 needed; the next two pass
  // the mark.
  w.frames(29);
  EXPECT_TRUE(ref);
  w.frames(2);
  EXPECT_FALSE(ref);
}

TEST(Timing, SequencesStepOncePerFrameEvenAtTimeScaleZero) {
  TestWorld w({.physics = false});
  w.engine().setTimeScale(0);
  auto& s = w.add<Sequencer>(w.object("S"));
  w.frames(1);
  EXPECT_EQ(s.steps, 1) << "runs to its first wait when started";
  w.frames(1);
  EXPECT_EQ(s.steps, 2);
  w.frames(10);
  EXPECT_EQ(s.steps, 3);
}

TEST(Timing, SequenceStartedBetweenFramesGoesOnInTheNextFrame) {
  // A press between frames stands for one handled at the start of the next frame: the first wait ends
  // in that frame, just as for a sequence started by a hook it ends in the frame after the hook's.
  TestWorld w({.physics = false});
  // onStarted must not run here: it would start a sequence of its own, and steps would be 2 after
  // the explicit start below.
  auto& s = w.add<Sequencer>(w.object("S"), false);
  w.frames(1);
  s.startSequence(s.run());
  EXPECT_EQ(s.steps, 1);
  w.frames(1);
  EXPECT_EQ(s.steps, 2);
}

}  // namespace
