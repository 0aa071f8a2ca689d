#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/math.h"
#include "world/routes/route_follower.h"
#include "world/routes/spline.h"
#include "world_support.h"

namespace {

using world::RouteFollower;
using world_test::TestWorld;

// A unit with a "Route" child following the points given, and the points' holder.
struct RoutedUnit {
  engine::SceneObject& unit;
  engine::SceneObject& route;
  RouteFollower& follower;
};

RoutedUnit makeRoutedUnit(TestWorld& w, const std::vector<engine::Vec3>& points, bool loop, float speed) {
  auto& path = w.object("Path");
  for (size_t i = 0; i < points.size(); ++i) w.object("P" + std::to_string(i), &path).setPosition(points[i]);
  auto& unit = w.object("Unit");
  unit.setActive(false);
  unit.setPosition(points.empty() ? engine::Vec3{0, 0, 0} : points[0]);
  auto& route = w.object("Route", &unit);
  auto& follower = w.add<RouteFollower>(route);
  follower.path = path.ref();
  follower.loop = loop;
  follower.speed = speed;
  return {unit, route, follower};
}

TEST(Spline, PassesThroughEveryPointOfAClosedRoute) {
  const std::vector<engine::Vec3> square{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
  world::Spline s;
  s.build(square, true);
  ASSERT_FALSE(s.empty());
  EXPECT_GT(s.length(), 400.0f * 0.9f);
  std::size_t hint = 0;
  for (const engine::Vec3& p : square) EXPECT_LT(glm::length(s.at(s.nearest(p), hint) - p), 1e-3f);
  // Past the end of a closed route is the start again; an open one stops at its end.
  EXPECT_LT(glm::length(s.at(s.length() + 1e-3f, hint) - square[0]), 0.1f);
  world::Spline open;
  open.build(square, false);
  EXPECT_LT(glm::length(open.at(open.length() * 2, hint) - square.back()), 1e-3f);
}

// Round a loop at an even speed, facing the way it goes, back to where it began.
TEST(RouteFollower, DrivesALoopAtAnEvenSpeed) {
  TestWorld w;
  auto r = makeRoutedUnit(w, {{0, 1, 0}, {100, 1, 0}, {100, 1, 100}, {0, 1, 100}}, true, 20);
  r.unit.setActive(true);
  w.frames(1);
  const float total = r.follower.spline().length();
  const int lap = static_cast<int>(std::round(total / 20 * 60));
  engine::Vec3 last = r.unit.position();
  for (int f = 0; f < lap; ++f) {
    w.frames(1);
    const engine::Vec3 now = r.unit.position();
    ASSERT_NEAR(glm::length(now - last), 20.0f / 60.0f, 0.02f) << "frame " << f;
    EXPECT_GT(glm::dot(r.unit.forward(), now - last), 0.0f);
    last = now;
  }
  EXPECT_LT(glm::length(r.unit.position() - engine::Vec3{0, 1, 0}), 0.5f);
}

// A route that is not a loop is driven back and forth, and switching the route object off stops
// the unit where it is until it is switched on again.
TEST(RouteFollower, TurnsAtTheEndsAndStopsWhenSwitchedOff) {
  TestWorld w;
  auto r = makeRoutedUnit(w, {{0, 0, 0}, {50, 0, 0}}, false, 25);
  r.unit.setActive(true);
  w.frames(90);  // 1.5 s: to the end (2 s) not yet
  EXPECT_NEAR(r.unit.position().x, 37.5f, 0.6f);
  w.frames(60);  // past the end and back a little
  EXPECT_FALSE(r.follower.forward);
  EXPECT_NEAR(r.unit.position().x, 37.5f, 0.6f);
  EXPECT_LT(r.unit.forward().x, -0.99f);

  r.route.setActive(false);
  const engine::Vec3 stopped = r.unit.position();
  w.frames(60);
  EXPECT_EQ(r.unit.position(), stopped);
  r.route.setActive(true);
  w.frames(30);
  EXPECT_NEAR(r.unit.position().x, stopped.x - 12.5f, 0.6f);
}

TEST(RouteFollower, APathOfOnePointLeavesTheUnitStandingAndSaysWhere) {
  TestWorld w;
  auto r = makeRoutedUnit(w, {{5, 0, 5}}, true, 10);
  r.unit.setActive(true);
  w.frames(30);
  EXPECT_EQ(r.unit.position(), (engine::Vec3{5, 0, 5}));
  EXPECT_TRUE(engine::Log::contains("route: object 'Unit/Route', field 'RouteFollower.path'"));
}

}  // namespace
