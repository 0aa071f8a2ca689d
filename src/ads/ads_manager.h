// The game's one advert manager: banners, the interstitial and rewarded videos on the two ad
// networks. The first instance survives every scene load; screens reach it through Instance().
// (Placeholder surface: the screens' calls compile and do nothing until the networks are wired.)
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class AdsManager : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(AdsManager)
 public:
  ~AdsManager() override;

  // The surviving instance; looked up among the loaded objects when none has woken yet. May be null.
  static AdsManager* Instance();

  void onCreated() override;

  // What the screens call.
  void showBanner();
  void showBannerMediums();
  void hideBanner();
  void hideBannerMedium();
  void ShowNimboQuill();
  void ShowRewardBasedVideo();

 private:
  static AdsManager* _instance;
};
