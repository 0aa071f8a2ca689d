/*
 * Raises one dragon's stored level and adds to the score only when the level is new to that
 * dragon.
 */
#include "mission/level_unlock.h"

#include "state/keys.h"
#include "state/store_counts.h"

namespace mission {

int unlockLevelForDragonInUse(engine::ProgressStore& store, int levelNumber) {
  const int dragon = store.getInt(keys::carselectednow);
  if (dragon < 0 || dragon >= keys::kDragonCount) return -1;
  const std::string key = keys::levelsOf(dragon);
  // Both writes come after this test, so they happen together or not at all: with 3 stored, level
  // 3 changes nothing, while level 4 stores 4 and adds 5 to the score.
  if (store.getInt(key) >= levelNumber) return -1;
  store.setInt(key, levelNumber);
  store.setInt(keys::Completedscore, state::cappedSum(store.getInt(keys::Completedscore), 5));
  return dragon;
}

}  // namespace mission
