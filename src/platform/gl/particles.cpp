#include "platform/gl/particles.h"

#include <algorithm>
#include <cmath>

namespace gl {

using engine::Vec3;

namespace {

constexpr float kTwoPi = 6.2831853f;
// The air drifts a little, so smoke leans the same way over the whole map.
const Vec3 kWind{1.3f, 0.0f, 0.6f};

float smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

ParticleSystem::ParticleSystem(int maxCapacity) {
  pool_.resize(std::size_t(std::max(maxCapacity, 16)));
  order_.reserve(pool_.size());
  setBudget({});
}

void ParticleSystem::setBudget(ParticleBudget budget) {
  budget.capacity = std::clamp(budget.capacity, 16, int(pool_.size()));
  budget.density = std::clamp(std::isfinite(budget.density) ? budget.density : 1.0f, 0.25f, 1.0f);
  budget.screens = std::clamp(std::isfinite(budget.screens) ? budget.screens : 2.0f, 0.1f, 100.0f);
  budget_ = budget;
  live_ = std::min(live_, std::size_t(budget_.capacity));
}

float ParticleSystem::random01() {
  random_ = random_ * 1664525u + 1013904223u;
  return float(random_ >> 8) / float(1u << 24);
}

Vec3 ParticleSystem::randomDirection() {
  const float z = random01() * 2.0f - 1.0f, a = random01() * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

void ParticleSystem::spawn(const Particle& p) {
  // A full pool drops what comes: the cap is what keeps a pile of blasts cheap to draw.
  if (live_ >= std::size_t(budget_.capacity)) return;
  pool_[live_] = p;
  pool_[live_++].pick = random01();
}

int ParticleSystem::due(float rate, float age, float dt) const {
  if (rate <= 0) return 0;
  return int(std::floor(age * rate)) - int(std::floor(std::max(0.0f, age - dt) * rate));
}

void ParticleSystem::update(float dt, const std::vector<Emitter>& emitters) {
  if (!(dt > 0)) return;
  dt = std::min(dt, 0.1f);
  // Age and move, dropping the spent ones by moving the last into their place.
  for (std::size_t i = 0; i < live_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.life) {
      p = pool_[--live_];
      continue;
    }
    p.velocity.y -= p.gravity * dt;
    p.velocity *= 1.0f / (1.0f + p.drag * dt);
    p.position += p.velocity * dt;
    if (p.look == Look::Debris && p.position.y < 0.2f) {
      p.position.y = 0.2f;
      p.velocity = {0, 0, 0};
      p.gravity = 0;
    }
    p.rotation += p.spin * dt;
    ++i;
  }
  for (const Emitter& e : emitters) {
    random_ ^= e.seed * 2654435761u;
    switch (e.kind) {
      case EmitterKind::Explosion:
        explosion(e, dt);
        break;
      case EmitterKind::FireBall:
        fireBall(e, dt);
        break;
      case EmitterKind::MuzzleFlash:
        muzzleFlash(e, dt);
        break;
      case EmitterKind::SmokeTrail:
        smokeTrail(e, dt);
        break;
    }
  }
}

void ParticleSystem::explosion(const Emitter& e, float dt) {
  const float s = std::clamp(e.scale, 0.1f, 20.0f), d = budget_.density;
  const Vec3 at = e.position;
  if (e.age < dt + 1e-4f) {
    // The blast: a flash, a ball of flame, chunks thrown out and the first smoke.
    spawn({at, {0, 0, 0}, 0, 0.25f, 3.5f * s, 8.0f * s, 0, 0, 0, 0, Look::Flash, 0, 1});
    for (int i = 0, n = int(std::lround(14 * d)); i < n; ++i) {
      const Vec3 dir = randomDirection();
      spawn({at + dir * (0.8f * s), dir * ((3.0f + 5.0f * random01()) * s) + Vec3{0, 2.0f * s, 0}, 0,
             0.8f + 0.5f * random01(), 1.8f * s, 3.8f * s, random01() * kTwoPi, random01() - 0.5f, -1.5f,
             2.5f, Look::Flame, random01(), 0.8f + 0.2f * random01()});
    }
    for (int i = 0, n = int(std::lround(8 * d)); i < n; ++i) {
      const Vec3 dir = randomDirection();
      spawn({at, dir * (8.0f + 10.0f * random01()) + Vec3{0, 8.0f, 0}, 0, 1.1f + 0.7f * random01(),
             0.1f * s + 0.08f, 0.1f * s + 0.08f, random01() * kTwoPi, 8.0f * (random01() - 0.5f), 24.0f, 0.3f,
             Look::Debris, random01(), 0});
    }
    for (int i = 0, n = int(std::lround(7 * d)); i < n; ++i) {
      const Vec3 dir = randomDirection();
      spawn({at + dir * (1.2f * s), dir * 1.8f + Vec3{0, 2.5f, 0}, 0, 2.6f + 1.4f * random01(), 1.3f * s,
             4.2f * s, random01() * kTwoPi, 0.4f * (random01() - 0.5f), -0.4f, 0.8f, Look::Smoke, random01(),
             0});
    }
  }
  // Then it burns: a column of smoke and low flames for as long as it is shown (a wreck until the
  // scene ends, a missile's blast until it is removed).
  const float smokeRate = (e.age < 6.0f ? 3.2f : 1.8f) * d;
  for (int i = 0, n = due(smokeRate, e.age, dt); i < n; ++i) {
    const Vec3 jitter{random01() - 0.5f, 0, random01() - 0.5f};
    spawn({at + jitter * (1.2f * s) + Vec3{0, 0.6f * s, 0}, Vec3{0, 2.6f + random01(), 0} + kWind, 0,
           3.0f + 1.2f * random01(), 0.9f * s, 3.6f * s, random01() * kTwoPi, 0.3f * (random01() - 0.5f),
           -0.3f, 0.4f, Look::Smoke, random01(), 0});
  }
  // Burning hard at first, then low flames licking at what is left.
  const float flameRate = (e.age < 2.0f ? 12.0f : 5.0f) * d, flameSize = e.age < 2.0f ? 1.4f : 0.8f;
  for (int i = 0, n = due(flameRate, e.age, dt); i < n; ++i) {
    const Vec3 jitter{random01() - 0.5f, 0, random01() - 0.5f};
    spawn({at + jitter * (1.6f * s), Vec3{0, 2.6f, 0}, 0, 0.5f + 0.3f * random01(), flameSize * s, 0.3f * s,
           random01() * kTwoPi, random01() - 0.5f, -2.0f, 1.0f, Look::Flame, random01(), 0.6f});
  }
}

void ParticleSystem::fireBall(const Emitter& e, float dt) {
  const float d = budget_.density;
  // The hot core where the ball is now.
  spawn({e.position,
         {0, 0, 0},
         0,
         dt * 0.999f,
         1.25f,
         1.25f,
         random01() * kTwoPi,
         0,
         0,
         0,
         Look::Flash,
         0.5f,
         1});
  // Flames laid along the way it came this frame, trailing behind as they cool.
  const Vec3 step = e.position - e.previous;
  const float length = glm::length(step);
  const float spacing = 1.2f / d;
  // As many a metre however fast frames come (the fraction left over by chance).
  const int n = std::clamp(int(length / spacing + random01()), 0, 12);
  for (int i = 0; i < n; ++i) {
    const Vec3 at = e.previous + step * ((float(i) + random01()) / float(n)) + randomDirection() * 0.5f;
    spawn({at, randomDirection() * 2.4f - e.forward * 3.0f, 0, 0.26f + 0.16f * random01(), 0.8f, 2.6f,
           random01() * kTwoPi, 3.0f * (random01() - 0.5f), -3.0f, 1.5f, Look::Flame, random01(),
           0.2f + 0.3f * random01()});
    if (random01() < 0.12f * d)
      spawn({at, Vec3{0, 1.5f, 0} + kWind * 0.5f, 0, 0.9f + 0.4f * random01(), 0.7f, 2.4f,
             random01() * kTwoPi, 0.5f, 0, 0.8f, Look::Smoke, 0.2f * random01(), 0});
  }
}

void ParticleSystem::muzzleFlash(const Emitter& e, float dt) {
  const float s = std::clamp(e.scale, 0.1f, 20.0f);
  if (e.age < dt + 1e-4f)
    for (int i = 0; i < 4; ++i)
      spawn({e.position, (e.forward * 14.0f + randomDirection() * 5.0f) * s, 0, 0.12f + 0.1f * random01(),
             0.35f * s, 0.1f * s, 0, 0, 0, 2.0f, Look::Flame, random01(), 1});
  if (e.age < 0.35f)
    spawn({e.position + e.forward * (0.7f * s),
           {0, 0, 0},
           0,
           dt * 0.999f,
           (1.3f - 2.0f * e.age) * s,
           (1.3f - 2.0f * e.age) * s,
           random01() * kTwoPi,
           0,
           0,
           0,
           Look::Flash,
           0,
           1});
}

void ParticleSystem::smokeTrail(const Emitter& e, float dt) {
  const float d = budget_.density;
  const Vec3 tail = e.position - e.forward * 1.4f;
  spawn({tail, {0, 0, 0}, 0, dt * 0.999f, 0.55f, 0.55f, random01() * kTwoPi, 0, 0, 0, Look::Flash, 0.3f, 1});
  const Vec3 step = e.position - e.previous;
  const float length = glm::length(step);
  if (length < 1e-3f) return;
  const float spacing = 2.2f / d;
  const int n = std::clamp(int(length / spacing + random01()), 0, 10);
  for (int i = 0; i < n; ++i) {
    const Vec3 at = tail - step * ((float(i) + random01()) / float(n));
    spawn({at, randomDirection() * 0.5f + kWind * 0.3f, 0, 1.5f + 0.7f * random01(), 0.35f, 1.9f,
           random01() * kTwoPi, 0.6f * (random01() - 0.5f), -0.2f, 0.6f, Look::Smoke,
           0.5f + 0.5f * random01(), 0});
  }
}

void ParticleSystem::write(const ParticleView& view, std::vector<Billboard>& out) {
  const Vec3 camera = view.camera;
  const bool limited = view.focalPx > 0 && view.widthPx > 0 && view.heightPx > 0;
  const float widest = 0.125f * float(view.heightPx);  // half the width of a quarter of the height
  order_.clear();
  double area = 0;
  for (std::size_t i = 0; i < live_; ++i) {
    const Particle& p = pool_[i];
    const float depth = glm::dot(p.position - camera, view.forward);
    if (depth < 0.3f) continue;  // behind the camera
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    float size = p.size0 + (p.size1 - p.size0) * t, px = 0;
    if (limited) {
      px = size * view.focalPx / depth;
      if (px > widest) size *= widest / px, px = widest;
      area += 4.0 * double(px) * double(px);
    }
    order_.push_back({depth, std::uint32_t(i), size, 4.0f * px * px});
  }
  // Over the budget, an even share is kept; each kept one covers for those left out.
  const double allowed = double(budget_.screens) * double(view.widthPx) * double(view.heightPx);
  const float keep = limited && area > allowed ? float(allowed / area) : 1.0f;
  const float stand = std::min(1.0f / keep, 2.5f);
  std::sort(order_.begin(), order_.end(),
            [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
  for (const Candidate& c : order_) {
    const Particle& p = pool_[c.index];
    if (keep < 1.0f && p.pick >= keep && p.look != Look::Flash) continue;
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float size = c.size;
    // Near the camera a particle fades out before it can cover the picture.
    const float near = smooth(1.5f, 6.0f + size, glm::length(p.position - camera));
    if (near <= 0) continue;
    Vec3 rgb{0, 0, 0};
    float cover = 0, softness = 1;
    switch (p.look) {
      case Look::Flash: {
        const float k = (1.0f - t) * (1.0f - t) * 1.8f * p.heat;
        rgb = Vec3{1.0f, 0.86f, 0.55f} * k;
        break;
      }
      case Look::Flame: {
        const Vec3 hot{1.0f, 0.82f, 0.42f}, warm{1.0f, 0.45f, 0.1f}, cool{0.55f, 0.12f, 0.03f};
        const Vec3 c = t < 0.35f ? mix(hot, warm, t / 0.35f) : mix(warm, cool, (t - 0.35f) / 0.65f);
        rgb = c * ((1.0f - t) * (0.25f + 0.6f * p.heat));
        cover = 0.35f * t * (1.0f - t);  // a little soot darkens the cooling edge
        break;
      }
      case Look::Smoke: {
        cover = 0.7f * smooth(0.0f, 0.1f, t) * (1.0f - t);
        const float grey = 0.3f + 0.25f * p.tint;
        rgb = Vec3{grey, grey * 0.97f, grey * 0.94f} * cover;
        softness = 1.0f;
        break;
      }
      case Look::Debris: {
        cover = 1.0f - smooth(0.8f, 1.0f, t);
        rgb = Vec3{0.16f, 0.13f, 0.1f} * cover;
        softness = 0.3f;
        break;
      }
    }
    if (keep < 1.0f && p.look != Look::Flash) {
      // Denser, as the few that are left stand for the many: cover as of that many layers.
      const float covered = 1.0f - std::pow(1.0f - std::min(cover, 0.99f), stand);
      rgb *= cover > 1e-4f ? covered / cover : stand;
      cover = covered;
    }
    Billboard b{};
    b.centre[0] = p.position.x, b.centre[1] = p.position.y, b.centre[2] = p.position.z, b.centre[3] = size;
    b.colour[0] = rgb.x * near, b.colour[1] = rgb.y * near, b.colour[2] = rgb.z * near,
    b.colour[3] = cover * near;
    b.shape[0] = p.rotation, b.shape[1] = 0, b.shape[2] = softness;
    out.push_back(b);
  }
}

}  // namespace gl
