// Every row of the mission table sets up on the shipped "GamePlay" scene: its units come on, the rest
// stay off, and its counts are written over whatever the previous mission left.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/log.h"
#include "menu/gui_managers.h"
#include "mission/mission_table.h"
#include "mission/missionactivations.h"
#include "state/keys.h"
#include "support/test_world.h"

namespace {

void expectExactlyActive(const std::vector<engine::ObjectRef>& units, const std::vector<int>& listed,
                         const std::string& what) {
  const std::set<int> on(listed.begin(), listed.end());
  for (size_t i = 0; i < units.size(); ++i) {
    const engine::SceneObject* unit = units[i].get();
    ASSERT_NE(unit, nullptr) << what << " element " << i;
    EXPECT_EQ(unit->activeSelf(), on.count(static_cast<int>(i)) > 0) << what << " element " << i;
  }
}

TEST(MissionSetUp, EveryRowSetsUpOnTheShippedScene) {
  testing_support::TestWorld w{{.physics = false}};
  const auto& table = mission::missionTable();
  for (size_t r = 0; r < table.size(); ++r) {
    const mission::MissionRow& row = table[r];
    if (row.layout < 0) continue;  // the fallback row: below
    // The level number on this row's side of its threshold, at the threshold itself for a first row.
    const bool secondOfPair = r > 0 && table[r - 1].layout == row.layout;
    const int level = row.maxLevel > 0 ? row.maxLevel
                      : secondOfPair   ? table[r - 1].maxLevel + 1
                                       : row.layout + 1;
    const std::string what = "layout " + std::to_string(row.layout) + ", level " + std::to_string(level);
    SCOPED_TRACE(what);
    ASSERT_EQ(&mission::missionRow(row.layout, level), &row);
    auto& store = w.store();
    store.setInt(keys::levelsSelect, row.layout);
    for (const char* key : {keys::vehicles, keys::helis, keys::ships}) store.setInt(key, -99);
    GuiManagers::lvlNumber = level;
    engine::Log::clear();
    ASSERT_TRUE(w.engine().loadSceneNow("GamePlay"));
    w.frames(1);
    EXPECT_FALSE(engine::Log::contains("index error")) << engine::Log::lines().back();
    EXPECT_EQ(store.getInt(keys::vehicles), row.vehicleCount);
    EXPECT_EQ(store.getInt(keys::helis), row.heliCount);
    EXPECT_EQ(store.getInt(keys::ships), row.shipCount);
    const auto setUps = w.engine().findBehaviours<missionactivations>(true);
    ASSERT_EQ(setUps.size(), 1u);
    expectExactlyActive(setUps[0]->vehicle, row.vehicles, "vehicle");
    expectExactlyActive(setUps[0]->heli, row.helis, "heli");
    expectExactlyActive(setUps[0]->ship, row.ships, "ship");
  }
  // The fallback row serves layouts the menu never writes (no start point exists for them), but the
  // arrays still hold every element it names.
  const auto setUps = w.engine().findBehaviours<missionactivations>(true);
  ASSERT_EQ(setUps.size(), 1u);
  const mission::MissionRow& fallback = table.back();
  ASSERT_LT(fallback.layout, 0);
  EXPECT_LT(size_t(fallback.vehicles.back()), setUps[0]->vehicle.size());
  EXPECT_LT(size_t(fallback.helis.back()), setUps[0]->heli.size());
  EXPECT_LT(size_t(fallback.ships.back()), setUps[0]->ship.size());
  GuiManagers::lvlNumber = 0;
}

}  // namespace
