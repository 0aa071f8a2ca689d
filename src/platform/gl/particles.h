// The one particle system of the world's effects, without GL: the dragon's fire stream, explosions
// (flash, fireball, lingering smoke, debris), missile smoke trails, burning wrecks and muzzle
// flashes. Scene objects with an effect look (or a smoking one, as missiles have) are its emitters;
// what they emit is simulated here in a fixed pool, and each frame becomes a list of camera-facing
// billboards sorted far to near, in premultiplied colour so glowing fire (alpha 0: added) and smoke
// (covering) go out in one draw. Nothing is allocated after construction.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace gl {

// What an emitter gives off.
enum class EmitterKind : std::uint8_t {
  Explosion,    // a burst (flash, fireball, debris, smoke), then a burning wreck's smoke and flames
  FireBall,     // the dragon's fire: a stream of flame along its flight
  MuzzleFlash,  // a short flare
  SmokeTrail,   // a missile's exhaust and the smoke it leaves
};

struct Emitter {
  EmitterKind kind = EmitterKind::Explosion;
  engine::Vec3 position{0, 0, 0};
  engine::Vec3 previous{0, 0, 0};  // where it was a frame ago (the same when it has just appeared)
  engine::Vec3 forward{0, 0, 1};   // its object's +z
  float scale = 1;                 // its object's size
  float age = 0;                   // seconds of game time since it appeared
  std::uint32_t seed = 0;          // steady per object, so each one looks its own
};

// One billboard as the particle shader reads it.
struct Billboard {
  float centre[4];  // xyz, w: half size in metres
  float colour[4];  // premultiplied rgb; a: how much it covers what is behind (0 for glowing fire)
  float shape[4];   // x: rotation in radians, y: 1 lies flat on the ground (shadows), z: softness,
                    // w: which corner (set as the billboard goes out)
};

// How much the effects may cost: the pool's size, how densely the emitters emit and how much of the
// picture their billboards may cover in all (what a software renderer pays for is the pixels).
struct ParticleBudget {
  int capacity = 1600;
  float density = 1.0f;  // 0.25 to 1: fewer, larger steps in trails and fewer puffs
  float screens = 2.0f;  // the billboards' summed area, in pictures; where they stack deeper they thin out
};

// The camera the billboards are written for.
struct ParticleView {
  engine::Vec3 camera{0, 0, 0};
  engine::Vec3 forward{0, 0, 1};
  float focalPx = 0;  // pixels a metre covers one metre in front of the camera; 0: no screen limits
  int widthPx = 0, heightPx = 0;
};

class ParticleSystem {
 public:
  explicit ParticleSystem(int maxCapacity = 4096);

  void setBudget(ParticleBudget budget);
  const ParticleBudget& budget() const { return budget_; }

  // One frame: `dt` seconds of game time (0 while it stands still: nothing moves or is emitted).
  void update(float dt, const std::vector<Emitter>& emitters);
  // The live particles as billboards, far to near from the camera; ones nearer than a few metres fade out
  // so a blast round the camera does not fill the screen. With the picture's size known, none is drawn
  // wider than a quarter of its height, and where they would cover more than the budget's pictures in
  // all, an even share of them is left out (the same ones from frame to frame) and the rest stand in
  // for them, a little denser.
  void write(const ParticleView& view, std::vector<Billboard>& out);
  void write(engine::Vec3 camera, engine::Vec3 forward, std::vector<Billboard>& out) {
    write(ParticleView{camera, forward, 0, 0, 0}, out);
  }

  int live() const { return int(live_); }
  void clear() { live_ = 0; }

 private:
  enum class Look : std::uint8_t { Flash, Flame, Smoke, Debris };
  struct Particle {
    engine::Vec3 position, velocity;
    float age, life;
    float size0, size1;  // half size at birth and at death
    float rotation, spin;
    float gravity, drag;
    Look look;
    float tint;      // per-particle variation 0..1
    float heat;      // flames: 1 at the core, less at the edges
    float pick = 0;  // 0..1, fixed for its life: which ones go first when the picture's budget thins them
  };
  struct Candidate {
    float depth;
    std::uint32_t index;
    float size;  // half size in metres, as drawn
    float area;  // in pixels
  };
  void spawn(const Particle& p);
  float random01();
  engine::Vec3 randomDirection();
  void explosion(const Emitter& e, float dt);
  void fireBall(const Emitter& e, float dt);
  void muzzleFlash(const Emitter& e, float dt);
  void smokeTrail(const Emitter& e, float dt);
  // How many of an event at `rate` a second fall due between age - dt and age.
  int due(float rate, float age, float dt) const;

  std::vector<Particle> pool_;
  std::size_t live_ = 0;
  std::vector<Candidate> order_;
  ParticleBudget budget_;
  std::uint32_t random_ = 0x9e3779b9u;
};

}  // namespace gl
