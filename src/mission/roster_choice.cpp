#include "mission/roster_choice.h"

#include "engine/scene_object.h"
#include "state/keys.h"

namespace mission {

int applyRosterChoice(const engine::ProgressStore& store, const std::vector<engine::ObjectRef>& rosters) {
  const int roster = store.getInt(keys::alplayers);
  if (roster != keys::kFirstRoster && roster != keys::kSecondRoster) return roster;
  const size_t on = roster == keys::kFirstRoster ? 0 : 1;
  // A scene with fewer than two roster objects is a fault, reported as an index error.
  if (auto* o = rosters.at(on).get()) o->setActive(true);
  if (auto* o = rosters.at(1 - on).get()) o->setActive(false);
  return roster;
}

}  // namespace mission
