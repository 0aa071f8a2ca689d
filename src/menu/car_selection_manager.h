// A three-option selection screen (blue, white, red): confirming records the active option under
// "car" and returns to "MainMenu".
#pragma once

#include <vector>

#include "engine/behaviour.h"

class CarSelectionManager : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(CarSelectionManager)
 public:
  std::vector<engine::ObjectRef> pos;  // 0 blue, 1 white, 2 red

  void onStarted() override;
  void CarslectionBtn();
  void SelectionBack();
  void nextv();
  void previousv();
};
