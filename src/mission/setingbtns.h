// Follows the roster selector for the two roster objects, and toggles the control-settings panel.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class setingbtns : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(setingbtns)
 public:
  int controlint = 0;                         // 0: control panel hidden, 1: shown
  engine::ObjectRef controlbg;                // the control-settings panel
  std::vector<engine::ObjectRef> Allplayers;  // the first and the second roster

  void onCreated() override;
  void onStarted() override;

  void controlss();
};
