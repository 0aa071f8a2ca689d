// What the mission screens ask of the two long-lived players: the advert manager and the sound-effect
// player. A scene started on its own has neither, and then the request is skipped.
#pragma once

#include "ads/ads_manager.h"
#include "audio/bgsoundscript.h"

namespace mission {

template <class F>
void withAds(F&& request) {
  if (auto* ads = AdsManager::Instance()) request(*ads);
}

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

}  // namespace mission
