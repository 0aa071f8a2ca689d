/*
 * Turns a dragon's stored progress into usable level buttons and hidden lock overlays. An empty
 * parent reference is skipped, so a caller can have buttons without overlays or the reverse.
 */
#include "menu/level_grid.h"

#include <algorithm>

#include "menu/dragon_keys.h"

namespace menu {

void unlockLevelGrid(engine::Host& host, engine::ObjectRef buttons, engine::ObjectRef overlays) {
  const int dragon = host.store().getInt(keys::carselectednow);
  // This check must come before levelKey, which indexes its table without one.
  if (dragon < 0 || dragon >= keys::kDragonCount) return;
  const int last = host.store().getInt(levelKey(dragon));
  if (last < 0) return;
  // Indices past the last child are skipped.
  if (auto* parent = buttons.get()) {
    // Progress is the last index, not a count: 3 opens children 0 to 3, levels 1 to 4. A parent
    // without children gives -1 and no pass.
    const int end = std::min(last, parent->childCount() - 1);
    for (int i = 0; i <= end; ++i)
      if (auto* button = parent->children()[i]->component<engine::Button>()) button->interactable = true;
  }
  if (auto* parent = overlays.get()) {
    const int end = std::min(last, parent->childCount() - 1);
    for (int i = 0; i <= end; ++i) parent->children()[i]->setActive(false);
  }
}

void showLockOverlays(engine::ObjectRef overlays, int count) {
  auto* parent = overlays.get();
  if (!parent) return;
  // Here the end is exclusive: a count of 3 shows overlays 0 to 2.
  const int end = std::min(count, parent->childCount());
  for (int i = 0; i < end; ++i) parent->children()[i]->setActive(true);
}

}  // namespace menu
