/*
 * Combines the layout index from the store with the level number from GuiManagers to pick one
 * mission row, then applies that row to the scene. The counts it stores are the ones that the win
 * test and the on-screen tally read every frame.
 */
#include "mission/missionactivations.h"

#include "engine/behaviour.h"
#include "menu/gui_managers.h"
#include "mission/mission_table.h"
#include "state/keys.h"

using engine::ObjectRef;

namespace {

// An index the scene does not provide is a fault: it stops the set-up where it stands.
void activateAll(const std::vector<ObjectRef>& units, const std::vector<int>& indices) {
  // Units that are not listed keep their state: indices 0 and 2 switch on those two and leave unit
  // 1 as the scene has it.
  for (int i : indices) {
    if (auto* unit = units.at(static_cast<size_t>(i)).get()) unit->setActive(true);
  }
}

}  // namespace

void missionactivations::describe(engine::ClassDescription<missionactivations>& d) {
  d.field("vehicle", &missionactivations::vehicle)
      .field("heli", &missionactivations::heli)
      .field("ship", &missionactivations::ship)
      .field("dragonz", &missionactivations::dragonz)
      .field("playersz", &missionactivations::playersz);
}

void missionactivations::onStarted() {
  auto& store = host().store();
  const int layout = store.getInt(keys::levelsSelect);
  // A missing start point list or dragon skips only the placement; the units and counts are still
  // set.
  if (auto* points = dragonz.get()) {
    const engine::SceneObject& start = points->child(layout);
    if (auto* dragon = playersz.get()) {
      dragon->setPosition(start.position());
      dragon->setRotation(start.rotation());
    }
  }
  const mission::MissionRow& row = mission::missionRow(layout, GuiManagers::lvlNumber);
  activateAll(vehicle, row.vehicles);
  activateAll(heli, row.helis);
  activateAll(ship, row.ships);
  // The counts come from the row, not from the lengths of its index lists, so changing which units
  // take part does not change how many must be destroyed.
  store.setInt(keys::vehicles, row.vehicleCount);
  store.setInt(keys::helis, row.heliCount);
  store.setInt(keys::ships, row.shipCount);
}

KORVALEN_REGISTER(missionactivations);
