/*
 * Pauses a running mission on request: pauseMission finds an active handler that has the pause
 * operation and posts one call to it, so true means the pause is queued, not yet done.
 */
#include "app/focus_pause.h"

#include "engine/engine.h"
#include "state/keys.h"

namespace app {

namespace {
constexpr const char* kMissionScene = "GamePlay";
constexpr const char* kPauseHandler = "failedcompletepaused";
constexpr const char* kPauseOperation = "pausedFN";
}  // namespace

bool pauseMission(engine::Engine& e) {
  if (e.currentScene() != kMissionScene) return false;
  if (e.store().getInt(keys::pausedd) == keys::kPanelUp) return false;
  for (engine::Behaviour* b : e.behavioursOfClass(kPauseHandler, false)) {
    if (!b->isActiveAndEnabled() || !b->classInfo().operation(kPauseOperation)) continue;
    // The posted call keeps this reference, not `b`, since the object may be gone when it runs.
    const engine::ObjectRef object = b->self();
    // Through the frame loop, like a press of the pause button.
    e.post([&e, object] {
      engine::SceneObject* o = object.get();
      // Checked again: two requests queued before either runs both pass the first test, and the
      // second must stop here.
      if (!o || e.store().getInt(keys::pausedd) == keys::kPanelUp) return;
      for (const auto& beh : o->behaviours()) {
        if (beh->classInfo().name != kPauseHandler) continue;
        const engine::OperationInfo* op = beh->classInfo().operation(kPauseOperation);
        if (op)
          e.guarded(
              *beh, "pause from the window", [&] { op->call(*beh, {}); }, kPauseOperation);
        return;
      }
    });
    return true;
  }
  return false;
}

}  // namespace app
