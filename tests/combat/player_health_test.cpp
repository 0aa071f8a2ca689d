// The dragon's health: 20 per enemy missile, one death that fails the level, nothing more after it.
#include <gtest/gtest.h>

#include <string>

#include "combat/localhealth_player.h"
#include "combat_support.h"
#include "state/keys.h"

namespace {

using combat_test::TestWorld;
using engine::SceneObject;

// Wires one dragon with its bar, explosion and sound source, then leaves the contacts to each
// test. w has to stay the first member, because the references below it are initialised from it in
// declaration order.
class PlayerHealthTest : public ::testing::Test {
 protected:
  TestWorld w;
  engine::AudioSource& sounds = combat_test::addSoundPlayer(w);
  SceneObject& dragon = w.object("Dragon");
  SceneObject& bar = w.object("HealthBar");
  SceneObject& explosion = w.object("DragonExplosion");
  localhealthPlayer* health = nullptr;

  // The dragon stays inactive while its body, collider and references are put on, so it goes live
  // fully wired. The frame at the end lets it start before a test sends the first contact.
  void SetUp() override {
    w.store().setInt(keys::CompleteFailed, 0);
    explosion.setActive(false);
    // The range reaches below zero because health is not stopped there: the first test ends at
    // -40.
    bar.addComponent<engine::Slider>().minValue = -200;
    dragon.setActive(false);
    dragon.setTag("Player");
    dragon.addComponent<engine::RigidBody>().useGravity = false;
    dragon.colliders().push_back(combat_test::box({2, 2, 2}));
    health = &w.add<localhealthPlayer>(dragon);
    health->healthBar.object = bar.ref();
    health->explosion = explosion.ref();
    dragon.setActive(true);
    w.frames(1);
  }

  // Calls the contact handler directly, without relying on colliders. The returned reference lets
  // a test see, after a frame, whether the object was removed.
  engine::ObjectRef missile(const std::string& tag = "missiles") {
    auto& m = combat_test::tagged(w, tag, "Missile");
    health->onTriggerContact(m);
    return m.ref();
  }
};

TEST_F(PlayerHealthTest, FifthMissileKillsOnceAndFailsTheLevel) {
  for (int k = 1; k <= 4; ++k) {
    const engine::ObjectRef m = missile();
    w.frames(1);
    EXPECT_FALSE(m.get());
  }
  // Four hits of 20 from a full 100 leave 20, and the bar must show the same number.
  EXPECT_EQ(bar.component<engine::Slider>()->value, 20);
  EXPECT_EQ(sounds.plays, 4);
  EXPECT_EQ(w.store().getInt(keys::CompleteFailed), 0);
  EXPECT_FALSE(explosion.activeSelf());
  EXPECT_EQ(dragon.component<engine::RigidBody>()->pushes, 0);

  missile();
  EXPECT_EQ(w.store().getInt(keys::CompleteFailed), 0)
      << "death is decided in the frame check, not the contact";
  w.frames(1);
  EXPECT_EQ(health->health, 0);
  EXPECT_EQ(w.store().getInt(keys::CompleteFailed), 100);
  EXPECT_TRUE(explosion.activeSelf());
  EXPECT_FALSE(health->onetime);
  // Death gives one upward push as a continuous force. Impulses are totalled separately and must
  // stay at zero.
  EXPECT_EQ(dragon.component<engine::RigidBody>()->totalForce, (engine::Vec3{0, 10000, 0}));
  EXPECT_EQ(dragon.component<engine::RigidBody>()->totalImpulse, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(sounds.plays, 6);  // five hits and the death
  EXPECT_EQ(sounds.lastClip, "pain");

  // Later missiles still hurt and sound, but the level is not failed again: a value written over the
  // flag after the death stays as written.
  w.store().setInt(keys::CompleteFailed, 0);
  for (int k = 0; k < 2; ++k) {
    const engine::ObjectRef m = missile();
    w.frames(1);
    EXPECT_FALSE(m.get());
  }
  w.frames(3);
  // Two more hits take health from 0 to -40, and the sound count rises by two only, from 6 to 8,
  // so no second death sound plays.
  EXPECT_EQ(health->health, -40);
  EXPECT_EQ(sounds.plays, 8);
  EXPECT_EQ(w.store().getInt(keys::CompleteFailed), 0);
  EXPECT_EQ(dragon.component<engine::RigidBody>()->pushes, 1);
  EXPECT_TRUE(dragon.ref().get()) << "the dragon is not removed";
}

TEST_F(PlayerHealthTest, OnlyMissilesHurt) {
  // "Missiles" differs from the real tag only in its capital, so the tag comparison must respect
  // case.
  for (const char* tag : {"fireball", "Road", "Untagged", "Missiles"}) {
    SCOPED_TRACE(tag);
    const engine::ObjectRef other = missile(tag);
    w.frames(1);
    EXPECT_TRUE(other.get());
  }
  EXPECT_EQ(health->health, 100);
  EXPECT_EQ(sounds.plays, 0);
}

// Here the hit comes from overlapping colliders instead of a direct handler call. Neither object
// is given a position, so they overlap as soon as the missile is active.
TEST_F(PlayerHealthTest, RealMissileColliderCostsTwenty) {
  auto& m = w.object("Missile");
  m.setActive(false);
  m.setTag("missiles");
  m.colliders().push_back(combat_test::sphere(0.5f, true));
  m.setActive(true);
  const engine::ObjectRef ref = m.ref();
  w.frames(1);
  EXPECT_EQ(health->health, 80);
  EXPECT_FALSE(ref.get());
  EXPECT_EQ(sounds.plays, 1);
}

// Damage is still counted without a bar, 100 - 6 * 20 = -20, but the death step is not reached:
// onetime stays true and neither the flag nor the explosion changes.
TEST_F(PlayerHealthTest, WithoutHealthBarTheDragonNeverDies) {
  health->healthBar = {};
  for (int k = 0; k < 6; ++k) missile();
  w.frames(3);
  EXPECT_EQ(health->health, -20);
  EXPECT_TRUE(health->onetime);
  EXPECT_EQ(w.store().getInt(keys::CompleteFailed), 0);
  EXPECT_FALSE(explosion.activeSelf());
}

}  // namespace
