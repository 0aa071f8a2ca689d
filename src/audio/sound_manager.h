// Keeps the sound mode (1 on, 0 off) that the explosion effects read, mutes or unmutes every audio
// source on request, and scales lengths laid out for an 800 x 480 screen.
#pragma once

#include "engine/behaviour.h"

class SoundManager : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(SoundManager)
 public:
  int soundMode = 1;

  ~SoundManager() override;

  // The most recently created instance, or nullptr.
  static SoundManager* Instance();

  void onCreated() override;
  void onApplicationQuit() override;

  void SoundOff();
  void SoundOn();
  void SoundOnOff();
  float GetWidth(float value);
  float GetHeight(float value);

 private:
  static SoundManager* instance;
};
