// The combat sounds go through the long-lived sound-effect player; a scene started on its own has
// none, and then the sounds are simply skipped.
#pragma once

#include "audio/bgsoundscript.h"

namespace combat {

inline void playExplosionSound() {
  if (auto* s = Bgsoundscript::Instance()) s->explusionsoundplay();
}

inline void playShortExplosionSound() {
  if (auto* s = Bgsoundscript::Instance()) s->explusionsoundshortplay();
}

inline void playPainSound() {
  if (auto* s = Bgsoundscript::Instance()) s->painsmallplay();
}

}  // namespace combat
