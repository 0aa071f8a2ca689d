// The missions: for each layout index, which units of the gameplay scene take part and how many of
// each kind must be destroyed. Layouts 0 to 10 have a second row for replays of later level numbers.
#pragma once

#include <vector>

namespace mission {

struct MissionRow {
  int layout;    // "levelsSelect"; -1 for the row that serves any other value
  int maxLevel;  // the row applies while the level number is at most this; 0 when it applies to any
  std::vector<int> vehicles, helis, ships;  // element indices into the scene's unit arrays
  int vehicleCount, heliCount, shipCount;   // target counts, level data in their own right
};

// The row for a layout index and level number.
const MissionRow& missionRow(int layout, int levelNumber);
const std::vector<MissionRow>& missionTable();

}  // namespace mission
