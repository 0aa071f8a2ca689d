/*
 * Samples a curve into points with a running length for each, then answers lookups by distance
 * with linear steps between samples. Both lists have the same size, and both are empty when there
 * is no curve to follow.
 */
#include "world/routes/spline.h"

#include <algorithm>
#include <cmath>

namespace world {

engine::Vec3 Spline::catmullRom(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void Spline::build(const std::vector<engine::Vec3>& points, bool closed, int samplesPerSegment) {
  samples_.clear();
  lengths_.clear();
  // Fewer than three points cannot form a loop, so they stay open.
  closed_ = closed && points.size() >= 3;
  const int n = static_cast<int>(points.size());
  if (n < 2) return;
  const int steps = std::clamp(samplesPerSegment, 1, 256);
  const int segments = closed_ ? n : n - 1;
  auto point = [&](int i) {
    // The second modulo handles negative indices: -1 of 4 points becomes 3.
    if (closed_) return points[static_cast<size_t>(((i % n) + n) % n)];
    return points[static_cast<size_t>(std::clamp(i, 0, n - 1))];
  };
  samples_.reserve(static_cast<size_t>(segments * steps + 1));
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k < steps; ++k)
      samples_.push_back(catmullRom(point(s - 1), point(s), point(s + 1), point(s + 2),
                                    static_cast<float>(k) / static_cast<float>(steps)));
  // Segments stop short of t = 1, so shared points are not sampled twice; only the final end is
  // added here.
  samples_.push_back(closed_ ? points[0] : points[static_cast<size_t>(n - 1)]);
  lengths_.reserve(samples_.size());
  float total = 0;
  lengths_.push_back(0);
  for (size_t i = 1; i < samples_.size(); ++i) {
    total += glm::length(samples_[i] - samples_[i - 1]);
    lengths_.push_back(total);
  }
  // Coinciding points give no length, which would later be a zero divisor.
  if (total <= 0) {
    samples_.clear();
    lengths_.clear();
  }
}

engine::Vec3 Spline::at(float distance, std::size_t& hint, engine::Vec3* tangent) const {
  if (empty()) {
    if (tangent) *tangent = {0, 0, 0};
    return samples_.empty() ? engine::Vec3{0, 0, 0} : samples_[0];
  }
  const float total = length();
  if (!std::isfinite(distance)) distance = 0;
  if (closed_) {
    distance = std::fmod(distance, total);
    if (distance < 0) distance += total;
  } else {
    distance = std::clamp(distance, 0.0f, total);
  }
  // The hint may be stale; the bound keeps i + 1 valid.
  size_t i = std::min(hint, lengths_.size() - 2);
  // Walk from the last place: a follower moves a little each frame.
  while (i + 2 < lengths_.size() && lengths_[i + 1] < distance) ++i;
  while (i > 0 && lengths_[i] > distance) --i;
  hint = i;
  const float span = lengths_[i + 1] - lengths_[i];
  const float t = span > 0 ? (distance - lengths_[i]) / span : 0.0f;
  const engine::Vec3 d = samples_[i + 1] - samples_[i];
  if (tangent) *tangent = span > 0 ? d / span : engine::Vec3{0, 0, 0};
  return samples_[i] + d * t;
}

float Spline::nearest(engine::Vec3 point) const {
  float best = 0, bestDistance = -1;
  for (size_t i = 0; i < samples_.size(); ++i) {
    const float d = glm::length(samples_[i] - point);
    // The strict comparison keeps the first of equals, so a loop's seam gives 0, not the full
    // length.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = lengths_[i];
    }
  }
  return best;
}

}  // namespace world
