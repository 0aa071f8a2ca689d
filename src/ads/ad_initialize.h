// The advert start-up, placed in the first scene: once per run of the game it creates and loads
// every advert object through the manager and shows both banners. Its buttons pass straight through
// to the manager.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/class_info.h"
#include "state/process_state.h"

class adInitialize : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(adInitialize)
 public:
  // Unit identifiers, set in the scene: one for both banners, the interstitial's, the game's
  // identifier on the second network, and the rewarded video's.
  std::string BannerId;
  std::string InterstitialId;
  std::string quillid;
  std::string nimboRewardedVideo;
  // Cleared by the first start-up; shared by every instance for the life of the process.
  static inline bool& initializeOnce = state::processState().initializeOnce;

  void onCreated() override;

  void hideInterstitial();
  void requestNimboRewarded();
  void showNimboRewarded();
  void showNimboBanner();
  void hideNimboBanner();
  void showNimboInterstitial();
  void showQuillAD();
};
