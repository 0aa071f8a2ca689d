// Sounds played through the long-lived sound-effect player, for every screen and unit. A scene
// started on its own has no player, and then the sound is skipped.
#pragma once

#include "audio/bgsoundscript.h"

namespace audio {

template <class F>
void withSounds(F&& request) {
  if (auto* sounds = Bgsoundscript::Instance()) request(*sounds);
}

inline void playClick() {
  withSounds([](Bgsoundscript& s) { s.clicksoundplay(); });
}

inline void playExplosion() {
  withSounds([](Bgsoundscript& s) { s.explusionsoundplay(); });
}

inline void playShortExplosion() {
  withSounds([](Bgsoundscript& s) { s.explusionsoundshortplay(); });
}

inline void playPain() {
  withSounds([](Bgsoundscript& s) { s.painsmallplay(); });
}

}  // namespace audio
