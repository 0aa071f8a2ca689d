// The main menu's DEMO button: it starts level 1's mission as the level grid starts it (the loading
// panel, then "GamePlay") and asks the host to let the autopilot fly it. The player takes over with
// any flight control of their own.
#pragma once

#include "engine/behaviour.h"

class MenuDemoButton : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(MenuDemoButton)
 public:
  // The object carrying the main menu controller (GuiManagers) whose level start the demo uses.
  engine::ObjectRef menu;
  // The level a new player knows: the demo always flies it.
  static constexpr int kDemoLevel = 1;

  void startDemo();
};
