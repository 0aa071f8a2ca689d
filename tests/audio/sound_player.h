// Builds the game's sound-effect player the way the scenes carry it: one audio source and the seven
// clips from the built-in sounds.
#pragma once

#include "audio/bgsoundscript.h"
#include "support/test_world.h"

namespace audio_test {

inline Bgsoundscript& addSoundPlayer(testing_support::TestWorld& w, const std::string& name = "Sounds") {
  engine::SceneObject& o = w.object(name);
  o.setActive(false);
  o.addComponent<engine::AudioSource>();
  auto& player = w.add<Bgsoundscript>(o);
  player.impact = {"click"};
  player.completedsound = {"success"};
  player.failedsound = {"failure"};
  player.explusionsoundshort = {"explosion_short"};
  player.collisionsoundfruits = {"collision"};
  player.explusionsound = {"explosion"};
  player.painsmall = {"pain"};
  o.setActive(true);
  return player;
}

// Loudness (RMS) of the loopback mix: a clip at full volume is far above this, silence far below.
inline constexpr float kHeard = 0.01f;
inline constexpr float kSilent = 1e-5f;

}  // namespace audio_test
