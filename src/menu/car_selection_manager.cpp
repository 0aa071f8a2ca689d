/*
 * Records which of three options is active and leaves for "MainMenu"; going back writes nothing,
 * so the earlier choice stands.
 */
#include "menu/car_selection_manager.h"

#include "engine/behaviour.h"
#include "menu/menu_calls.h"
#include "state/keys.h"

void CarSelectionManager::describe(engine::ClassDescription<CarSelectionManager>& d) {
  d.field("pos", &CarSelectionManager::pos)
      .op("CarslectionBtn", &CarSelectionManager::CarslectionBtn)
      .op("SelectionBack", &CarSelectionManager::SelectionBack)
      .op("nextv", &CarSelectionManager::nextv)
      .op("previousv", &CarSelectionManager::previousv);
}

void CarSelectionManager::onStarted() { menu::applyMenuSoundSetting(host()); }

void CarSelectionManager::CarslectionBtn() {
  // Options are tested in order; with several active the last one wins.
  for (int i = 0; i < 3; ++i) {
    // Option i is stored as 2 + i, so the third one writes 4. A missing element is skipped, and
    // with no option active the key keeps its earlier value.
    auto* option = menu::element(pos, i).get();
    if (option && option->activeInHierarchy()) host().store().setInt(keys::car, 2 + i);
  }
  host().loadScene("MainMenu");
}

void CarSelectionManager::SelectionBack() { host().loadScene("MainMenu"); }

void CarSelectionManager::nextv() {}
void CarSelectionManager::previousv() {}

KORVALEN_REGISTER(CarSelectionManager);
