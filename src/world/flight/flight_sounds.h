// The sounds of flying and fighting that come with the game's look, beside the sound effects the
// game's own rules play: the dragon's wing beats, the wind that grows with its speed and the roar of
// its fire while it breathes; the engines and rotors of the nearest live units, heard from where
// they are; and a sound played once when an object starts (a missile's launch). They play through
// the same sources and listener as every other sound, so the sound switches and the master volume
// and pause govern them.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/class_info.h"

namespace world {

// On the dragon: its children's sources play the wing beats, the wind and the fire.
class DragonSounds : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(DragonSounds)
 public:
  engine::ObjectRef wings;  // one-shots of `wingClip`
  engine::ObjectRef wind;   // a looping wind, louder the faster the dragon flies
  engine::ObjectRef fire;   // a looping roar while fireballs leave the mouth
  engine::ClipRef wingClip{"wing_beat"};
  float beatSeconds = 0.55f;  // between wing beats at cruising speed
  float fireHold = 0.15f;     // the roar goes on this long after the last fireball

  void onStarted() override;
  void onFrame() override;

 private:
  int lastFired_ = 0;
  float sinceFired_ = 1e9f;
  float sinceBeat_ = 0;
};

// Keeps the engines and rotors of the `voices` nearest live units within `range` of the dragon
// playing (each unit's child "Sound" source) and the rest quiet, so a mission of fifty units costs
// a handful of voices. A unit that comes into the mission after the game's sound mode went off
// (`SoundManager`) plays muted, as the ones there at that moment are.
class UnitSounds : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(UnitSounds)
 public:
  engine::ObjectRef dragon;
  int voices = 6;
  float range = 320;

  void onStarted() override;
  void onFrame() override;

 private:
  std::vector<engine::ObjectRef> units_;
  std::vector<unsigned char> playing_;
};

// Plays `clip` once on its object's source when it starts (a missile's launch). With the game's
// sound mode off (`SoundManager`) it plays nothing and mutes that source, as the explosion effects
// stay silent then: a missile launched after the sound was switched off is not heard either.
class StartSound : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(StartSound)
 public:
  engine::ClipRef clip;
  float volume = 1;

  void onStarted() override;
};

}  // namespace world
