// What every menu screen does the same way: showing and hiding the objects a screen holds (the
// mission screens too), and the menu's sound switch. Clicks go through audio/sound_calls.h, advert
// requests through ads/ad_calls.h.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "state/keys.h"

namespace menu {

inline void setShown(engine::ObjectRef ref, bool shown) {
  if (auto* o = ref.get()) o->setActive(shown);
}

inline bool isShown(engine::ObjectRef ref) {
  auto* o = ref.get();
  return o && o->activeSelf();
}

// Element `index` of an array of objects; a missing element is no object.
inline engine::ObjectRef element(const std::vector<engine::ObjectRef>& objects, int index) {
  return index >= 0 && index < static_cast<int>(objects.size()) ? objects[index] : engine::ObjectRef{};
}

// Shows the panels marked 1 and hides those marked 0; -1 leaves a panel as it is.
inline void showPanels(const std::vector<engine::ObjectRef>& panels, std::initializer_list<int> states) {
  int i = 0;
  for (int state : states) {
    if (state >= 0) setShown(element(panels, i), state == 1);
    ++i;
  }
}

// The menu's sound setting "Sound" applied through the master pause: above 1 pauses, above 2 plays
// again, so 2 is off, 3 and more on, and 0 or 1 leave the pause as it is.
inline void applyMenuSoundSetting(engine::Host& host) {
  const int s = host.store().getInt(keys::Sound, 0);
  if (s > 1) host.setMasterPause(s <= 2);
}

}  // namespace menu
