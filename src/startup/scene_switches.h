// The small scene switches around the menu: `splashes` and `splashh` load "MainMenuFinal" after a
// fixed delay (`splashh` also turns the showroom back to the first dragon), and `loading` offers a
// button that loads "MainMenu".
#pragma once

#include "engine/behaviour.h"

class splashes : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(splashes)
 public:
  void onStarted() override;
  void latecall();
};

class splashh : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(splashh)
 public:
  void onStarted() override;
  void NXTLVL();
};

class loading : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(loading)
 public:
  void MainMenu();
};
