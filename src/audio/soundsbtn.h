// The gameplay sound switch: two buttons over the master volume, remembered under "soundd".
#pragma once

#include "engine/behaviour.h"

class soundsbtn : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(soundsbtn)
 public:
  engine::ObjectRef so;   // shown while sound is on; pressing it turns sound off
  engine::ObjectRef sof;  // shown while sound is off; pressing it turns sound on

  void onStarted() override;

  void soundon();  // turns sound off
  void soudoff();  // turns sound on

 private:
  void show(bool soundIsOn);
};
