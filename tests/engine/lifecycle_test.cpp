/*
 * Puts a small world without physics through the life of its objects: creation, start, frames,
 * destruction, faults, tag lookup and transforms. Recorders add "label:hook" entries to one static
 * journal, and the tests compare it and the frame counters after running a chosen number of
 * frames. Activation takes effect within the call, whereas starting and final removal wait for a
 * frame, so where a test calls frames() is part of what it checks. Labels are set while the object
 * is still inactive, because the created entry already carries them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/test_world.h"
#include "test_behaviours.h"

using engine::SceneObject;
using testing_support::TestWorld;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The journal is static and would otherwise carry entries from one test into the next. The world
  // is a member, so it is already built when this runs.
  void SetUp() override { HookRecorder::journal.clear(); }
  TestWorld w{{.physics = false}};
};

TEST_F(Lifecycle, CreatedWhenFirstActiveStartedOnceBeforeFirstFrame) {
  SceneObject& parent = w.object("Parent");
  parent.setActive(false);
  SceneObject& child = w.object("Child", &parent);
  auto& rec = w.add<HookRecorder>(child);
  rec.label = "a";
  w.frames(2);
  EXPECT_TRUE(HookRecorder::journal.empty()) << "nothing runs while a parent is inactive";
  parent.setActive(true);
  // No frame has run since setActive, so the created hook ran inside that call. The started hook
  // waits for the next frame.
  EXPECT_EQ(HookRecorder::journal, std::vector<std::string>{"a:created"});
  w.frames(3);
  EXPECT_EQ(HookRecorder::journal, (std::vector<std::string>{"a:created", "a:started"}));
  // Three frames give three calls, so the start and the first per-frame call share a frame.
  EXPECT_EQ(rec.frames, 3);
  parent.setActive(false);
  w.frames(2);
  parent.setActive(true);
  w.frames(1);
  // 3 from before, none for the two inactive frames, and 1 after reactivation.
  EXPECT_EQ(rec.frames, 4) << "per-frame only while active; created and started only once";
  EXPECT_EQ(HookRecorder::journal.size(), 2u);
}

TEST_F(Lifecycle, DisabledBehaviourStartsWhenEnabled) {
  SceneObject& o = w.object("O");
  o.setActive(false);
  auto& rec = w.add<HookRecorder>(o, /*enabled=*/false);
  rec.label = "d";
  o.setActive(true);
  w.frames(2);
  // Being created depends on the object being active, even with the behaviour disabled. Starting
  // and per-frame calls need the behaviour enabled too.
  EXPECT_EQ(HookRecorder::journal, std::vector<std::string>{"d:created"});
  EXPECT_EQ(rec.frames, 0);
  rec.setEnabled(true);
  w.frames(1);
  EXPECT_EQ(HookRecorder::journal.back(), "d:started");
  EXPECT_EQ(rec.frames, 1);
}

TEST_F(Lifecycle, DestroyedAtEndOfFrameAndHandlesGoStale) {
  SceneObject& o = w.object("Doomed");
  SceneObject& kid = w.object("Kid", &o);
  // Handles are taken before the destroy, since a path lookup no longer finds the object
  // afterwards.
  const engine::ObjectRef ref = o.ref(), kidRef = kid.ref();
  w.engine().destroy(ref);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_EQ(w.engine().findByPath("Doomed"), nullptr) << "but no longer found";
  w.frames(1);
  EXPECT_FALSE(ref);
  // The child was never passed to destroy; it goes with its parent.
  EXPECT_FALSE(kidRef);
  // The slot is reused, yet the old handle stays stale.
  SceneObject& again = w.object("Again");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(again.ref());
}

// Objects destroyed in one frame in any order, parents and children among them: each goes exactly
// once, with its subtree, and the survivors' child lists hold only survivors.
TEST_F(Lifecycle, DestroysInOneFrameInAnyOrderFreeEachSubtreeOnce) {
  struct Case {
    const char* label;
    std::vector<std::string> destroyed;  // in the order destroy is called
    std::vector<std::string> gone;       // every object that must be gone after the frame
  };
  // Every case uses the same tree: root A with children A1 and A2, X below A2, and a second root
  // B. Where a destroyed object lies inside another destroyed subtree, it must still be freed
  // once.
  const std::vector<Case> cases = {
      {"child before its parent", {"A/A2", "A"}, {"A", "A/A1", "A/A2", "A/A2/X"}},
      {"parent before its child", {"A", "A/A2"}, {"A", "A/A1", "A/A2", "A/A2/X"}},
      {"grandchild, then the root's sibling, then the grandparent",
       {"A/A2/X", "B", "A"},
       {"A", "A/A1", "A/A2", "A/A2/X", "B"}},
      {"siblings only", {"A/A1", "A/A2"}, {"A/A1", "A/A2", "A/A2/X"}},
      {"a leaf", {"A/A2/X"}, {"A/A2/X"}},
      {"both roots", {"B", "A"}, {"A", "A/A1", "A/A2", "A/A2/X", "B"}},
  };
  const std::vector<std::string> all = {"A", "A/A1", "A/A2", "A/A2/X", "B"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestWorld world{{.physics = false}};
    SceneObject& a = world.object("A");
    world.object("A1", &a);
    world.object("X", &world.object("A2", &a));
    world.object("B");
    std::map<std::string, engine::ObjectRef> refs;
    // Collected while everything is alive: in "parent before its child", A/A2 could not be relied
    // on to be found by path once A is marked.
    for (const std::string& path : all) refs[path] = world.engine().findByPath(path)->ref();
    const std::size_t before = world.engine().objectCount();
    for (const std::string& path : c.destroyed) world.engine().destroy(refs[path]);
    world.frames(1);
    for (const std::string& path : all) {
      const bool gone = std::find(c.gone.begin(), c.gone.end(), path) != c.gone.end();
      EXPECT_EQ(!refs[path], gone) << path;
      // Null for what is gone, so just the survivors' child lists are walked.
      if (SceneObject* o = refs[path].get()) {
        for (SceneObject* kid : o->children())
          EXPECT_FALSE(kid->destroying()) << path << " keeps a dead child";
      }
    }
    // Destroying A and A/A2 removes four objects, not six: a subtree counted twice would make the
    // total too low.
    EXPECT_EQ(world.engine().objectCount(), before - c.gone.size()) << "each freed once";
    int roots = 0;
    world.engine().forEachObject([&](SceneObject& o) { roots += o.parent() == nullptr; });
    // Of the two roots, those that are gone are subtracted: "siblings only" leaves 2 and "both
    // roots" leaves 0. A child that outlived its parent as a new root would raise the count.
    EXPECT_EQ(roots, 2 - int(std::count(c.gone.begin(), c.gone.end(), "A")) -
                         int(std::count(c.gone.begin(), c.gone.end(), "B")));
  }
}

TEST_F(Lifecycle, FaultInOneHookIsLoggedAndTheFrameGoesOn) {
  SceneObject& o = w.object("Broken");
  auto& faulty = w.add<FaultyBehaviour>(o);
  auto& rec = w.add<HookRecorder>(w.object("Healthy"));
  w.frames(3);
  EXPECT_EQ(faulty.reached, 0) << "the rest of the faulting hook does not run";
  EXPECT_EQ(rec.frames, 3) << "other behaviours keep running";
  EXPECT_TRUE(engine::Log::contains("index error in FaultyBehaviour (every frame) on object 'Broken'"));
  // With six items the hook runs to its end on the next frame, which also shows that the earlier
  // faults did not switch the behaviour off.
  faulty.items.resize(6);
  w.frames(1);
  EXPECT_EQ(faulty.reached, 1);
}

TEST_F(Lifecycle, FindByTagSkipsInactiveAndDestroyed) {
  SceneObject& a = w.object("A");
  a.setTag("Player");
  a.setActive(false);
  SceneObject& b = w.object("B");
  b.setTag("Player");
  EXPECT_EQ(w.engine().findWithTag("Player"), &b);
  w.engine().destroy(b.ref());
  // No frame has run since the destroy, so B is skipped as soon as it is marked, and A is still
  // inactive.
  EXPECT_EQ(w.engine().findWithTag("Player"), nullptr);
}

TEST_F(Lifecycle, TransformsCompose) {
  SceneObject& parent = w.object("P");
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalEulerAngles({0, 90, 0});
  SceneObject& child = w.object("C", &parent);
  child.setLocalPosition({0, 0, 1});
  const engine::Vec3 p = child.position();
  // The parent's quarter turn about Y carries the child's offset of 1 along Z onto X: 10 + 1 = 11,
  // with nothing left on Z.
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  // Sets a world position, so it must read back unchanged despite the parent's offset and turn.
  child.setPosition({0, 5, 0});
  EXPECT_NEAR(child.position().y, 5, 1e-4);
  EXPECT_NEAR(child.position().x, 0, 1e-4);
  child.lookAt({0, 5, 10});
  // The target lies straight along world Z from the child, so its world forward is (0, 0, 1) even
  // under a turned parent.
  EXPECT_NEAR(child.forward().z, 1, 1e-4);
}

}  // namespace
