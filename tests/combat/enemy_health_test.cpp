// Enemy health: damage by layout index, the once-only death of each kind with its own step order,
// and the timed removals that follow it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/addforse.h"
#include "combat/localhealthenemy.h"
#include "combat/localhealthenemyboat.h"
#include "combat/localhealthenemyheli.h"
#include "combat_support.h"
#include "motion/rotatescript.h"
#include "state/keys.h"

namespace {

using combat_test::TestWorld;
using engine::SceneObject;

enum class Kind { Vehicle, Boat, Heli };

const char* countKey(Kind k) {
  switch (k) {
    case Kind::Vehicle:
      return keys::vehicles;
    case Kind::Boat:
      return keys::ships;
    case Kind::Heli:
      return keys::helis;
  }
  return "";
}

const char* kindName(Kind k) { return k == Kind::Vehicle ? "vehicle" : (k == Kind::Boat ? "boat" : "heli"); }

// Looks at the unit the moment its explosion is switched on, to pin down where in the death sequence
// that happens.
class DeathProbe : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(DeathProbe)
 public:
  combat::EnemyHealth* unit = nullptr;
  const char* key = "";
  SceneObject* part = nullptr;
  engine::AudioSource* sounds = nullptr;

  bool seen = false;
  bool onetime = false;
  int count = 0;
  bool partPushEnabled = false;
  bool unitKinematic = false;
  std::size_t pendingCalls = 0;
  int soundPlays = 0;

  void onCreated() override {
    seen = true;
    onetime = unit->onetime;
    count = host().store().getInt(key);
    partPushEnabled = part->behaviour<addforse>()->enabled();
    unitKinematic = unit->object().component<engine::RigidBody>()->isKinematic;
    pendingCalls = host().pendingCalls();
    soundPlays = sounds->plays;
  }
};
void DeathProbe::describe(engine::ClassDescription<DeathProbe>&) {}
KORVALEN_REGISTER(DeathProbe);

struct Unit {
  SceneObject* body = nullptr;
  combat::EnemyHealth* health = nullptr;
  SceneObject* bar = nullptr;
  SceneObject* explosion = nullptr;
  SceneObject* gun = nullptr;
  SceneObject* route = nullptr;
  SceneObject* remains = nullptr;  // mainenemydead (boat and helicopter)
  std::vector<SceneObject*> parts;
  DeathProbe* probe = nullptr;

  engine::RigidBody& rb() const { return *body->component<engine::RigidBody>(); }
  engine::Behaviour* spinner(int i) const { return parts[i]->behaviours().back().get(); }
};

constexpr int kPartPush = 100;

// A fresh world with the sound-effect player, and builders for units as the scene sets them up.
struct UnitWorld {
  TestWorld w;
  engine::AudioSource& sounds = combat_test::addSoundPlayer(w);

  // A unit as the scene sets it up: kinematic body and parts, disabled pushes, spinning parts.
  Unit build(Kind kind, bool withBar = true, bool kinematic = true) {
    Unit u;
    const std::string name = kindName(kind);
    u.body = &w.object(name);
    u.body->setActive(false);
    auto& rb = u.body->addComponent<engine::RigidBody>();
    rb.isKinematic = kinematic;
    rb.useGravity = false;
    u.body->addComponent<engine::Renderer>().material.color = {1, 0, 0, 1};
    u.body->colliders().push_back(combat_test::box({2, 2, 2}));
    switch (kind) {
      case Kind::Vehicle:
        u.health = &w.add<localhealthenemy>(*u.body);
        break;
      case Kind::Boat: {
        auto& b = w.add<localhealthenemyboat>(*u.body);
        u.remains = &kinematicPart(name + "Remains");
        b.mainenemydead = u.remains->ref();
        u.health = &b;
        break;
      }
      case Kind::Heli: {
        auto& b = w.add<localhealthenemyheli>(*u.body);
        u.remains = &kinematicPart(name + "Remains");
        b.mainenemydead = u.remains->ref();
        u.health = &b;
        break;
      }
    }
    if (withBar) {
      u.bar = &w.object(name + "Bar");
      auto& slider = u.bar->addComponent<engine::Slider>();
      slider.minValue = -200;
      u.health->healthBar.object = u.bar->ref();
    }
    u.explosion = &w.object(name + "Explosion");
    u.explosion->setActive(false);
    u.gun = &w.object(name + "Gun");
    u.route = &w.object(name + "Route");
    for (int i = 0; i < 4; ++i) {
      SceneObject& part = kinematicPart(name + "Part" + std::to_string(i));
      part.setActive(false);
      w.add<addforse>(part, false).y = kPartPush;
      w.add<rotatescript>(part);
      part.setActive(true);
      u.parts.push_back(&part);
      u.health->parts.push_back(part.ref());
    }
    u.health->explosion = u.explosion->ref();
    u.health->machinegun = u.gun->ref();
    u.health->splineoff = u.route->ref();
    u.probe = &w.add<DeathProbe>(*u.explosion);
    u.probe->unit = u.health;
    u.probe->key = countKey(kind);
    u.probe->part = u.parts[0];
    u.probe->sounds = &sounds;
    u.body->setActive(true);
    return u;
  }

  SceneObject& kinematicPart(const std::string& name) {
    auto& o = w.object(name);
    o.setActive(false);
    auto& rb = o.addComponent<engine::RigidBody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    o.setActive(true);
    return o;
  }

  // A fireball reaching the unit, delivered straight to its contact hook.
  engine::ObjectRef hit(const Unit& u) {
    auto& fireball = combat_test::tagged(w, "fireball", "Fireball");
    u.health->onTriggerContact(fireball);
    return fireball.ref();
  }

  int count(Kind k) { return w.store().getInt(countKey(k)); }
};

const Kind kKinds[] = {Kind::Vehicle, Kind::Boat, Kind::Heli};

TEST(EnemyHealth, StartResetsHealthAndColourWhateverTheSceneSet) {
  for (Kind kind : kKinds) {
    SCOPED_TRACE(kindName(kind));
    UnitWorld world;
    auto& w = world.w;
    Unit u = world.build(kind);
    u.health->health = 5;
    u.health->onetime = false;
    w.frames(1);
    EXPECT_EQ(u.health->health, 100);
    EXPECT_TRUE(u.health->onetime);
    EXPECT_EQ(u.body->component<engine::Renderer>()->material.color, engine::Color::white());
    EXPECT_EQ(w.store().getFloat(keys::curHealthenemy), 100.0f);
    EXPECT_EQ(u.bar->component<engine::Slider>()->value, 100);
  }
}

// A unit drawn with a shared material (one paint for a whole fleet) still shows its own white and, as a
// wreck, its own black, and the other units drawing with that material keep their paint.
TEST(EnemyHealth, OwnColourShowsOverASharedMaterial) {
  for (Kind kind : kKinds) {
    SCOPED_TRACE(kindName(kind));
    UnitWorld world;
    auto& w = world.w;
    w.engine().sharedMaterial("fleet").color = {0, 0, 1, 1};
    Unit u = world.build(kind);
    u.body->component<engine::Renderer>()->sharedMaterial = "fleet";
    w.frames(1);
    EXPECT_EQ(u.body->component<engine::Renderer>()->shown().color, engine::Color::white());
    world.hit(u);
    w.frames(100);  // past the blackening of every kind
    EXPECT_EQ(u.body->component<engine::Renderer>()->shown().color, engine::Color::black());
    EXPECT_EQ(w.engine().sharedMaterial("fleet").color, (engine::Color{0, 0, 1, 1}));
  }
}

// Hits to kill along the damage tiers; the health after each hit pins the damage itself.
TEST(EnemyHealth, DamageTiersByLayoutIndex) {
  struct Tier {
    int levelsSelect;
    float groundDamage;  // road vehicle and boat
    int groundHits;
    float heliDamage;
    int heliHits;
  };
  const Tier tiers[] = {
      {0, 100, 1, 100, 1}, {1, 100, 1, 100, 1}, {2, 60, 2, 60, 2},  {5, 60, 2, 60, 2},  {6, 40, 3, 50, 2},
      {10, 40, 3, 50, 2},  {11, 30, 4, 40, 3},  {20, 30, 4, 40, 3}, {21, 20, 5, 30, 4}, {59, 20, 5, 30, 4},
  };
  for (const Tier& tier : tiers) {
    for (Kind kind : kKinds) {
      SCOPED_TRACE(std::string(kindName(kind)) + " at levelsSelect " + std::to_string(tier.levelsSelect));
      UnitWorld world;
      world.w.store().setInt(keys::levelsSelect, tier.levelsSelect);
      world.w.store().setInt(countKey(kind), 3);
      Unit u = world.build(kind);
      world.w.frames(1);
      const bool heli = kind == Kind::Heli;
      const float damage = heli ? tier.heliDamage : tier.groundDamage;
      const int hits = heli ? tier.heliHits : tier.groundHits;
      for (int k = 1; k <= hits; ++k) {
        ASSERT_EQ(world.count(kind), 3) << "died after " << k - 1 << " hits";
        world.hit(u);
        world.w.frames(1);
        EXPECT_EQ(u.health->health, 100 - static_cast<float>(k) * damage);
        EXPECT_EQ(u.bar->component<engine::Slider>()->value, u.health->health);
      }
      EXPECT_EQ(world.count(kind), 2);
    }
  }
}

TEST(EnemyHealth, HelicopterAtTopTierDiesOnTheFourthHit) {
  UnitWorld world;
  auto& w = world.w;
  w.store().setInt(keys::levelsSelect, 21);
  Unit u = world.build(Kind::Heli);
  w.frames(1);
  std::vector<float> seen{u.health->health};
  for (int k = 0; k < 4; ++k) {
    world.hit(u);
    EXPECT_EQ(world.count(Kind::Heli), 0) << "death is decided in the frame check, not the contact";
    w.frames(1);
    seen.push_back(u.health->health);
  }
  EXPECT_EQ(seen, (std::vector<float>{100, 70, 40, 10, -20}));
  EXPECT_EQ(world.count(Kind::Heli), -1);
}

TEST(EnemyHealth, TwoFireballsInOneFrameLowerTheCountOnce) {
  UnitWorld world;
  auto& w = world.w;
  auto& sounds = world.sounds;
  w.store().setInt(keys::levelsSelect, 21);
  w.store().setInt(keys::helis, 2);
  Unit u = world.build(Kind::Heli);
  w.frames(1);
  world.hit(u);
  world.hit(u);
  w.frames(1);
  ASSERT_EQ(u.health->health, 40);
  // Two real projectiles overlapping the unit together: both contacts land in one physics step.
  std::vector<engine::ObjectRef> fireballs;
  for (int i = 0; i < 2; ++i) {
    auto& f = w.object("Fireball");
    f.setActive(false);
    f.setTag("fireball");
    f.setPosition({0.2f * static_cast<float>(i), 0, 0});
    f.colliders().push_back(combat_test::sphere(0.5f, true));
    f.setActive(true);
    fireballs.push_back(f.ref());
  }
  const int playsBefore = sounds.plays;
  w.frames(1);
  EXPECT_EQ(u.health->health, -20);
  EXPECT_FALSE(fireballs[0].get());
  EXPECT_FALSE(fireballs[1].get());
  EXPECT_EQ(sounds.plays - playsBefore, 3);  // two hits and one death
  EXPECT_EQ(world.count(Kind::Heli), 1);
  w.frames(5);
  EXPECT_EQ(world.count(Kind::Heli), 1);
}

TEST(EnemyHealth, DyingUnitStillEatsFireballsButCountsOnce) {
  for (Kind kind : kKinds) {
    SCOPED_TRACE(kindName(kind));
    UnitWorld world;
    auto& w = world.w;
    auto& sounds = world.sounds;
    // More units die than mission set-up counted: the count goes below 0.
    w.store().setInt(countKey(kind), 0);
    Unit u = world.build(kind);
    w.frames(1);
    world.hit(u);
    w.frames(1);
    ASSERT_EQ(world.count(kind), -1);
    ASSERT_FALSE(u.health->onetime);
    const int playsBefore = sounds.plays;
    const engine::ObjectRef late = world.hit(u);
    w.frames(1);
    EXPECT_FALSE(late.get());
    EXPECT_EQ(sounds.plays - playsBefore, 1);
    EXPECT_EQ(sounds.lastClip, "explosion");
    EXPECT_EQ(u.health->health, -100);
    EXPECT_EQ(world.count(kind), -1);
    // Anything but a fireball is left alone.
    auto& other = combat_test::tagged(w, "missiles");
    u.health->onTriggerContact(other);
    w.frames(1);
    EXPECT_TRUE(other.ref().get());
    EXPECT_EQ(u.health->health, -100);
  }
}

TEST(EnemyHealth, WithoutHealthBarNoUnitDies) {
  for (Kind kind : kKinds) {
    SCOPED_TRACE(kindName(kind));
    UnitWorld world;
    auto& w = world.w;
    w.store().setInt(countKey(kind), 4);
    Unit u = world.build(kind, /*withBar=*/false);
    w.frames(1);
    world.hit(u);
    world.hit(u);
    w.frames(3);
    EXPECT_EQ(u.health->health, -100);
    EXPECT_TRUE(u.health->onetime);
    EXPECT_EQ(world.count(kind), 4);
    EXPECT_FALSE(u.explosion->activeSelf());
  }
}

// What each kind does at death, and where the explosion falls in its order of steps.
TEST(EnemyHealth, DeathStepsByKind) {
  struct Case {
    Kind kind;
    bool builtKinematic;
    bool kinematicAfter, gravityAfter;
    float liftAtDeath;  // recorded on the unit's own body
    bool blackAtDeath;
    bool spinnersStopped;
    bool remainsReleased;
    // Seen by the explosion as it is switched on.
    bool onetimeAtExplosion, partsFreedAtExplosion, callsScheduledAtExplosion;
  };
  const Case cases[] = {
      // A vehicle's body is left as it is and asked for a lift of 500 (a kinematic one does not move).
      {Kind::Vehicle, true, true, false, 500, true, true, false, true, false, false},
      {Kind::Vehicle, false, false, false, 500, true, true, false, true, false, false},
      {Kind::Boat, true, false, true, 0, false, false, false, false, true, true},
      {Kind::Heli, true, false, true, 0, false, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)) + (c.builtKinematic ? " (kinematic)" : " (simulated)"));
    UnitWorld world;
    auto& w = world.w;
    auto& sounds = world.sounds;
    w.store().setInt(countKey(c.kind), 5);
    Unit u = world.build(c.kind, true, c.builtKinematic);
    w.frames(1);
    const std::size_t callsBefore = w.engine().pendingCalls();
    const int playsBefore = sounds.plays;
    world.hit(u);
    w.frames(1);

    EXPECT_EQ(world.count(c.kind), 4);
    EXPECT_FALSE(u.health->onetime);
    EXPECT_TRUE(u.explosion->activeSelf());
    EXPECT_FALSE(u.route->activeSelf());
    EXPECT_EQ(u.rb().isKinematic, c.kinematicAfter);
    EXPECT_EQ(u.rb().useGravity, c.gravityAfter);
    EXPECT_EQ(u.rb().totalForce, (engine::Vec3{0, c.liftAtDeath, 0}));
    EXPECT_EQ(u.rb().totalImpulse, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(u.body->component<engine::Renderer>()->material.color,
              c.blackAtDeath ? engine::Color::black() : engine::Color::white());
    EXPECT_EQ(sounds.plays - playsBefore, 2);
    EXPECT_EQ(sounds.lastClip, "explosion");
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("part " + std::to_string(i));
      EXPECT_TRUE(u.parts[i]->behaviour<addforse>()->enabled());
      EXPECT_FALSE(u.parts[i]->component<engine::RigidBody>()->isKinematic);
      EXPECT_TRUE(u.parts[i]->component<engine::RigidBody>()->useGravity);
      EXPECT_EQ(u.spinner(i)->enabled(), !c.spinnersStopped);
    }
    if (u.remains) {
      EXPECT_EQ(u.remains->component<engine::RigidBody>()->isKinematic, !c.remainsReleased);
      EXPECT_EQ(u.remains->component<engine::RigidBody>()->useGravity, c.remainsReleased);
    }

    ASSERT_TRUE(u.probe->seen);
    EXPECT_EQ(u.probe->count, 4);  // the count always comes first
    EXPECT_EQ(u.probe->onetime, c.onetimeAtExplosion);
    EXPECT_EQ(u.probe->partPushEnabled, c.partsFreedAtExplosion);
    EXPECT_EQ(u.probe->pendingCalls - callsBefore, c.callsScheduledAtExplosion ? 3u : 0u);
    EXPECT_EQ(u.probe->soundPlays - playsBefore, 1);  // the hit's sound, not yet the death's

    // The freed parts get their push in the next frame, once.
    w.frames(2);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(u.parts[i]->component<engine::RigidBody>()->totalForce, (engine::Vec3{0, kPartPush, 0}));
  }
}

// Gun at 0.5 s, lift and blackening at 1.5 s (boat, helicopter), removal at 6 s, all on game time: a
// pause in between pushes the removal back by its length.
TEST(EnemyHealth, TimedStepsAfterDeathWaitOutAPause) {
  for (Kind kind : kKinds) {
    SCOPED_TRACE(kindName(kind));
    UnitWorld world;
    auto& w = world.w;
    Unit u = world.build(kind);
    w.frames(1);
    world.hit(u);
    w.frames(1);  // death, at game time 0 for the timings below
    const engine::Vec3 liftAtDeath = u.rb().totalForce;
    const bool lifted = kind != Kind::Vehicle;
    const engine::ObjectRef body = u.body->ref();
    const engine::ObjectRef gun = u.gun->ref();
    const engine::ObjectRef remains = u.remains ? u.remains->ref() : engine::ObjectRef{};

    w.frames(27);  // 0.45 s
    EXPECT_TRUE(gun.get());
    w.frames(6);  // 0.55 s
    EXPECT_FALSE(gun.get());
    w.frames(54);  // 1.45 s
    EXPECT_EQ(u.rb().totalForce, liftAtDeath);
    EXPECT_EQ(u.body->component<engine::Renderer>()->material.color,
              lifted ? engine::Color::white() : engine::Color::black());
    w.frames(6);  // 1.55 s
    EXPECT_EQ(u.rb().totalForce, liftAtDeath + engine::Vec3(0, lifted ? 1500.0f : 0.0f, 0));
    EXPECT_EQ(u.body->component<engine::Renderer>()->material.color, engine::Color::black());

    w.frames(240);  // 5.55 s
    w.engine().setTimeScale(0);
    w.frames(120);  // two real seconds of pause
    EXPECT_TRUE(body.get());
    w.engine().setTimeScale(1);
    w.frames(24);  // 5.95 s of game time
    EXPECT_TRUE(body.get());
    EXPECT_EQ(remains.get() != nullptr, u.remains != nullptr);
    w.frames(6);  // 6.05 s
    EXPECT_FALSE(body.get());
    EXPECT_FALSE(remains.get());
  }
}

}  // namespace
