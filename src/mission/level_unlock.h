// The level unlock that completing a level applies: the level key of the dragon in use rises to the
// level number when it is lower, and the running score gains 5.
#pragma once

#include "engine/progress_store.h"

namespace mission {

// The dragon whose level key was raised, or -1 when none was (a dragon number outside 0 to 19, or a
// level number not higher than the stored one).
int unlockLevelForDragonInUse(engine::ProgressStore& store, int levelNumber);

}  // namespace mission
