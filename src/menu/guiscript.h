// A two-panel menu (main and levels) with a sound switch that mutes or unmutes every audio source on an
// active object and records the choice under "sound".
#pragma once

#include "engine/behaviour.h"

class guiscript : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(guiscript)
 public:
  engine::ObjectRef mainmenu;
  engine::ObjectRef levels;
  engine::ObjectRef soundon;   // shown while sound is off
  engine::ObjectRef soundoff;  // shown while sound is on
  int soundMode = 1;           // 1 on, 0 off

  void onStarted() override;
  void startbutton();
  void backbutton();
  void soundonn();
  void soundofff();
  void startbutn();
  void share();

 private:
  void muteAll(bool mute);
};
