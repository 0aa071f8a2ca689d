// The level grid of a dragon: a parent of level buttons (child i is the button of level i + 1) and a
// parent of lock overlays (child i covers button i). The stored progress of the dragon in use opens
// buttons 0 up to that value and lifts their overlays; it never locks anything again.
#pragma once

#include "engine/behaviour.h"

namespace menu {

void unlockLevelGrid(engine::Host& host, engine::ObjectRef buttons, engine::ObjectRef overlays);

// Shows the first `count` lock overlays (those that exist).
void showLockOverlays(engine::ObjectRef overlays, int count);

}  // namespace menu
