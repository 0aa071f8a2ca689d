// A Catmull-Rom spline through a list of points, sampled once into a polyline measured by length,
// so a follower moves at an even speed and a lookup costs no allocation.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math.h"

namespace world {

class Spline {
 public:
  // Builds the curve through `points`; `closed` joins the last point back to the first.
  void build(const std::vector<engine::Vec3>& points, bool closed, int samplesPerSegment = 12);
  bool empty() const { return samples_.size() < 2; }
  bool closed() const { return closed_; }
  float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

  // The point and the unit tangent at a distance along the curve (clamped, or wrapped when closed).
  // `hint` is the sample index of the last lookup, which makes a walk along the curve cheap.
  engine::Vec3 at(float distance, std::size_t& hint, engine::Vec3* tangent = nullptr) const;
  // The distance along the curve of the sample nearest to a point.
  float nearest(engine::Vec3 point) const;

  // One point of a uniform Catmull-Rom segment from p1 to p2, t from 0 to 1.
  static engine::Vec3 catmullRom(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);

 private:
  std::vector<engine::Vec3> samples_;
  std::vector<float> lengths_;  // distance from the start to each sample
  bool closed_ = false;
};

}  // namespace world
