// The effects' particle system: what each emitter gives off and for how long, the pool's cap, standing
// still with game time, and the order and colour the billboards go out in.
#include "platform/gl/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/allocation_counter.h"

namespace {

using engine::Vec3;
using gl::Emitter;
using gl::EmitterKind;

constexpr float kDt = 1.0f / 60.0f;

Emitter emitter(EmitterKind kind, Vec3 at = {0, 0, 0}, float age = 0) {
  Emitter e;
  e.kind = kind;
  e.position = e.previous = at;
  e.age = age;
  return e;
}

// Runs `frames` frames of one emitter that ages with them, as the draw list reports it.
int liveAfter(gl::ParticleSystem& p, Emitter e, int frames, float dt = kDt) {
  std::vector<Emitter> list(1, e);
  for (int i = 0; i < frames; ++i) {
    p.update(dt, list);
    list[0].age += dt;
  }
  return p.live();
}

TEST(Particles, ABlastBurstsOnceThenSmokesForAsLongAsItIsShown) {
  gl::ParticleSystem p;
  const int burst = liveAfter(p, emitter(EmitterKind::Explosion), 1);
  EXPECT_GE(burst, 25);  // flash, fireball, debris, first smoke
  // Its burst spent, a burning wreck a minute on still keeps a column of smoke going.
  gl::ParticleSystem later;
  EXPECT_GT(liveAfter(later, emitter(EmitterKind::Explosion, {0, 0, 0}, 60), 600), 5);
  EXPECT_LT(later.live(), burst);
  // Once it is gone, what it gave off dies away.
  std::vector<Emitter> none;
  for (int i = 0; i < 600; ++i) later.update(kDt, none);
  EXPECT_EQ(later.live(), 0);
}

TEST(Particles, NothingMovesOrIsGivenOffWhileGameTimeStandsStill) {
  gl::ParticleSystem p;
  std::vector<Emitter> list(1, emitter(EmitterKind::Explosion));
  for (int i = 0; i < 10; ++i) p.update(0, list);
  EXPECT_EQ(p.live(), 0);
  p.update(kDt, list);
  const int after = p.live();
  std::vector<gl::Billboard> a, b;
  p.write({0, 0, -30}, {0, 0, 1}, a);
  for (int i = 0; i < 10; ++i) p.update(0, list);
  p.write({0, 0, -30}, {0, 0, 1}, b);
  EXPECT_EQ(p.live(), after);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].centre[1], b[i].centre[1]);
}

TEST(Particles, TheFireStreamFillsTheWayTheBallCameAndTheBudgetThinsIt) {
  struct Case {
    float step, density;
    int atLeast, atMost;
  };
  // Flames every 1.2 m of the way (more sparsely on a lower setting), plus the hot core; a step shorter
  // than that lays one or none (by chance, so that short frames add up to the same stream).
  const Case cases[] = {{0.0f, 1.0f, 1, 1}, {1.0f, 1.0f, 1, 2}, {12.0f, 1.0f, 10, 14}, {12.0f, 0.5f, 5, 8}};
  for (const Case& c : cases) {
    gl::ParticleSystem p;
    p.setBudget({1000, c.density});
    Emitter e = emitter(EmitterKind::FireBall, {0, 0, c.step});
    e.previous = {0, 0, 0};
    std::vector<Emitter> list(1, e);
    p.update(kDt, list);
    EXPECT_GE(p.live(), c.atLeast) << c.step << " " << c.density;
    EXPECT_LE(p.live(), c.atMost) << c.step << " " << c.density;
  }
}

TEST(Particles, TheFireStreamIsAsDenseAtAnyFrameRate) {
  // Five seconds of a ball flying at 60 m/s, at 30, 60 and 144 frames a second: the flames laid along
  // its way (and the odd puff of smoke, counted as they are given off) stay within a fifth of each other.
  int laid[3] = {};
  const float rates[3] = {30.0f, 60.0f, 144.0f};
  for (int r = 0; r < 3; ++r) {
    gl::ParticleSystem p(4096);
    p.setBudget({4096, 1.0f});
    const float dt = 1.0f / rates[r];
    Emitter e = emitter(EmitterKind::FireBall);
    for (int i = 0; i < 5 * int(rates[r]); ++i) {
      e.previous = e.position;
      e.position.z += 60.0f * dt;
      std::vector<Emitter> list(1, e);
      const int before = p.live();
      p.update(dt, list);
      laid[r] += p.live() - before;
      p.clear();
    }
    laid[r] -= 5 * int(rates[r]);  // the hot core, one a frame
  }
  EXPECT_NEAR(laid[0], 280, 50);  // 300 m at one every 1.2 m, an eighth more in smoke
  for (int r = 1; r < 3; ++r) EXPECT_NEAR(laid[r], laid[0], laid[0] / 5) << rates[r] << " frames a second";
}

TEST(Particles, WhereBillboardsStackTheyThinToThePicturesBudgetAndNoneIsTooWide) {
  // Forty blasts a few metres in front of the camera, a second on: far more smoke than the picture can
  // pay for. The budget is in pictures of 1280x720; the camera's lens as the game's 60 degrees.
  const float focal = 360.0f / std::tan(0.5236f);
  struct Case {
    float screens;
  };
  const Case cases[] = {{0.6f}, {1.2f}, {2.5f}};
  for (const Case& c : cases) {
    gl::ParticleSystem p(4096);
    p.setBudget({4096, 1.0f, c.screens});
    std::vector<Emitter> blasts;
    for (int i = 0; i < 40; ++i)
      blasts.push_back(emitter(EmitterKind::Explosion, {float(i % 8) * 3 - 12, float(i / 8) * 3, 25}));
    for (int f = 0; f < 60; ++f) {
      p.update(kDt, blasts);
      for (Emitter& e : blasts) e.age += kDt;
    }
    std::vector<gl::Billboard> all, thinned;
    p.write({0, 5, 0}, {0, 0, 1}, all);
    p.write({{0, 5, 0}, {0, 0, 1}, focal, 1280, 720}, thinned);
    double area = 0, allArea = 0;
    float allCover = 0, thinnedCover = 0;
    for (const gl::Billboard& b : thinned) {
      const float px = b.centre[3] * focal / b.centre[2];
      EXPECT_LE(px, 720 * 0.125f + 0.5f);
      area += 4.0 * px * px;
      thinnedCover += b.colour[3];
    }
    for (const gl::Billboard& b : all) {
      const float px = std::min(b.centre[3] * focal / b.centre[2], 90.0f);
      allArea += 4.0 * px * px;
      allCover += b.colour[3];
    }
    ASSERT_GT(allArea, 3.0 * 1280 * 720) << "the blasts should stack deeper than the budgets";
    EXPECT_LT(area, 1.5 * c.screens * 1280 * 720) << c.screens;
    EXPECT_GT(area, 0.6 * c.screens * 1280 * 720) << c.screens;
    EXPECT_LT(thinned.size(), all.size());
    // What is left stands for the rest: denser each, so the smoke does not simply fade away.
    EXPECT_GT(thinnedCover / float(thinned.size()), allCover / float(all.size())) << c.screens;
  }
}

TEST(Particles, APileOfBlastsStaysWithinThePoolAndASteadyFrameAllocatesNothing) {
  gl::ParticleSystem p(4096);
  p.setBudget({300, 1.0f});
  std::vector<Emitter> blasts;
  for (int i = 0; i < 40; ++i) blasts.push_back(emitter(EmitterKind::Explosion, {float(i), 0, 0}));
  std::vector<gl::Billboard> out;
  out.reserve(4096);
  p.update(kDt, blasts);
  EXPECT_EQ(p.live(), 300);
  for (Emitter& e : blasts) e.age += kDt;
  const std::size_t before = testing_support::allocationCountOnThisThread();
  for (int i = 0; i < 60; ++i) {
    p.update(kDt, blasts);
    out.clear();
    p.write({{0, 5, -40}, {0, 0, 1}, 620, 1280, 720}, out);
    for (Emitter& e : blasts) e.age += kDt;
  }
  EXPECT_EQ(testing_support::allocationCountOnThisThread() - before, 0u);
  EXPECT_LE(p.live(), 300);
}

TEST(Particles, BillboardsGoFarToNearFireGlowsSmokeCoversAndNothingCoversTheCamera) {
  gl::ParticleSystem p;
  std::vector<Emitter> list{emitter(EmitterKind::Explosion, {0, 0, 60})};
  for (int i = 0; i < 90; ++i) {
    p.update(kDt, list);
    list[0].age += kDt;
  }
  std::vector<gl::Billboard> out;
  p.write({0, 2, 0}, {0, 0, 1}, out);
  ASSERT_GT(out.size(), 10u);
  bool glows = false, covers = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(out[i - 1].centre[2], out[i].centre[2] - 1e-3f);
    }
    const float brightest = std::max({out[i].colour[0], out[i].colour[1], out[i].colour[2]});
    glows = glows || (out[i].colour[3] < 0.05f && brightest > 0.1f);
    covers = covers || out[i].colour[3] > 0.1f;
  }
  EXPECT_TRUE(glows);
  EXPECT_TRUE(covers);
  // The camera inside the smoke sees it fade away round itself instead of a wall of grey.
  out.clear();
  p.write({0, 2, 60}, {0, 0, 1}, out);
  for (const gl::Billboard& b : out) {
    const float d = glm::length(Vec3(b.centre[0], b.centre[1], b.centre[2]) - Vec3(0, 2, 60));
    if (d < 1.5f) {
      EXPECT_FLOAT_EQ(b.colour[3], 0.0f);
    }
  }
}

}  // namespace
