#include "app/autoplay_run.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>

#include "combat/localhealth_player.h"
#include "engine/math.h"
#include "state/keys.h"
#include "state/process_state.h"
#include "world/autoplay/auto_pilot.h"
#include "world/flight/dragon_fire.h"

namespace app {

namespace {
constexpr int kLayouts = 60;

// The outcome controller's own test, for scenes that do not carry it: no target of any kind left.
bool countsDone(const engine::ProgressStore& store) {
  return store.getInt(keys::vehicles) <= 0 && store.getInt(keys::helis) <= 0 &&
         store.getInt(keys::ships) <= 0;
}
}  // namespace

bool startAutoplayMission(engine::Engine& host, int level) {
  host.store().setInt(keys::levelsSelect, (level - 1) % kLayouts);
  // A fresh mission, as the menu starts one: no outcome left over from an earlier run.
  host.store().setInt(keys::CompleteFailed, 0);
  state::processState().lvlNumber = level;  // the level the menu's level button would have chosen
  return host.loadSceneNow("GamePlay");
}

bool hasOutcomeController(engine::Engine& host) {
  return !host.behavioursOfClass("failedcompletepaused", true).empty();
}

MissionOutcome missionOutcome(const engine::ProgressStore& store, bool hasOutcome) {
  const int outcome = store.getInt(keys::CompleteFailed);
  if (outcome == keys::kSuccess) return MissionOutcome::Won;
  if (outcome == keys::kFailure) return MissionOutcome::Lost;
  if (!hasOutcome && outcome == 0 && countsDone(store)) return MissionOutcome::Won;
  return MissionOutcome::Open;
}

void AutoplayDemo::beforeFrame(engine::Engine& host) {
  if (!flying_) return;
  if (hasOutcome_ < 0) hasOutcome_ = hasOutcomeController(host) ? 1 : 0;
  if (host.currentScene() != "GamePlay" ||
      missionOutcome(host.store(), hasOutcome_ == 1) != MissionOutcome::Open) {
    // The player has the controls from here: the outcome panel, the menus.
    flying_ = false;
    return;
  }
  pilot_.steer(host, host.input());
}

bool runAutoplay(engine::Engine& host, int level, float frameTime, double limitSeconds,
                 AutoplayResult& result) {
  result = {};
  if (!startAutoplayMission(host, level)) return false;
  const bool hasOutcome = hasOutcomeController(host);
  const double start = host.time().time;
  world::AutoPilot pilot;
  float lastHealth = 100;
  std::set<std::uint64_t> missilesSeen;
  int lastLeft = -1;
  // KORVALEN_TRACE: a line every half second of the dragon and the pilot; "h..." the health, the
  // units left and each missile instead.
  const char* trace = std::getenv("KORVALEN_TRACE");
  const bool traceHits = trace && trace[0] == 'h';
  for (;;) {
    pilot.steer(host, host.input());
    host.frame(frameTime);
    result.seconds = host.time().time - start;
    if (trace && (traceHits || host.time().frameCount % 30 == 0)) {
      engine::SceneObject* d = host.findWithTag("Player");
      if (d && traceHits) {
        if (auto* hp = d->behaviour<localhealthPlayer>(); hp && hp->health != lastHealth) {
          std::fprintf(stderr, "t=%.2f health %.0f at (%.0f,%.0f,%.0f)\n", result.seconds, hp->health,
                       d->position().x, d->position().y, d->position().z);
          lastHealth = hp->health;
        }
        const int left = host.store().getInt(keys::vehicles) + host.store().getInt(keys::helis) +
                         host.store().getInt(keys::ships);
        if (left != lastLeft) {
          std::fprintf(stderr, "t=%.2f units left %d\n", result.seconds, left);
          lastLeft = left;
        }
        // Each missile once, where it was launched: on the aircraft ring or at a unit's gun.
        host.forEachObject([&](engine::SceneObject& m) {
          if (!m.compareTag("missiles") || !missilesSeen.insert(m.ref().packed()).second) return;
          const engine::Vec3 p = m.position();
          std::fprintf(stderr, "t=%.2f missile at (%.0f,%.0f,%.0f), %.0f from the dragon (%s)\n",
                       result.seconds, p.x, p.y, p.z, glm::length(p - d->position()), pilot.lastAction());
        });
      } else if (d) {
        auto p = d->position();
        std::fprintf(stderr, "t=%.1f pos=(%.0f,%.0f,%.0f) act=%s h=%.2f v=%.2f fire=%d\n", result.seconds,
                     p.x, p.y, p.z, pilot.lastAction(), host.input().horizontal, host.input().vertical,
                     host.input().fireHeld);
      }
    }
    const MissionOutcome outcome = missionOutcome(host.store(), hasOutcome);
    if (outcome == MissionOutcome::Won) {
      result.won = true;
      break;
    }
    if (outcome == MissionOutcome::Lost) {
      result.lost = true;
      break;
    }
    if (result.seconds >= limitSeconds || host.quitRequested()) break;
  }
  if (engine::SceneObject* dragon = host.findWithTag("Player")) {
    if (auto* h = dragon->behaviour<localhealthPlayer>()) result.health = h->health;
    if (auto* f = dragon->behaviour<world::DragonFire>()) result.fireballs = f->fired;
  }
  host.input() = engine::InputState{};
  return true;
}

void printAutoplay(std::ostream& out, int level, const AutoplayResult& r) {
  char line[160];
  std::snprintf(line, sizeof line, "autoplay: level %d %s after %.1f s, health %.0f, fireballs %d\n", level,
                r.won ? "won" : (r.lost ? "lost" : "timeout"), r.seconds, r.health, r.fireballs);
  out << line;
}

}  // namespace app
