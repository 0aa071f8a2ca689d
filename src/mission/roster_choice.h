// The roster selector "alplayers": 10 keeps the first roster's objects on and the second off, 20 the
// reverse; any other value leaves both as the scene has them.
#pragma once

#include <vector>

#include "engine/object_ref.h"
#include "engine/progress_store.h"

namespace mission {

// Applies the selector to the two roster objects; returns the selector read.
int applyRosterChoice(const engine::ProgressStore& store, const std::vector<engine::ObjectRef>& rosters);

}  // namespace mission
