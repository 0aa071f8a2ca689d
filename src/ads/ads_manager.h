// The game's one advert manager: the top and medium banners, the interstitial and the rewarded video
// of the first network, the videos of the second, and the grant of what a watched video pays. The
// first instance survives every scene load; screens reach it through Instance(). Every network event
// reaches its handler on the game thread, handed over by the host in arrival order.
#pragma once

#include <string>

#include "engine/ad_networks.h"
#include "engine/behaviour.h"
#include "engine/class_info.h"
#include "engine/sequence.h"
#include "state/process_state.h"

class AdsManager : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(AdsManager)
 public:
  // Set by the start-up; nothing else reads it.
  static inline bool& BannerAtLeft = state::processState().BannerAtLeft;
  // The first network's objects: none until the start-up creates them (every call on them is then
  // skipped). The rewarded video is the network's one object for the whole process.
  engine::RewardedVideo* rewardBasedVideo = nullptr;
  engine::Interstitial* interstitial = nullptr;
  engine::BannerView* bannerView = nullptr;
  engine::BannerView* bannerViewmedium = nullptr;

  ~AdsManager() override;

  // The surviving instance; looked up among the loaded objects (and kept across loads) when none has
  // woken yet. May be null.
  static AdsManager* Instance();

  void onCreated() override;

  // Banners.
  void initNimboBanner(std::string nimboID);
  void initNimboBannerMedium(std::string nimboID);
  void showBanner();
  void showBannerMediums();
  void hideBanner();
  void hideBannerMedium();
  // The interstitial.
  void initNimboInterstitial(std::string interstitialID);
  void requestInterstitial();
  void ShowInterstitail();
  void HideNimboInterstitial();
  void showNimbo();
  void ShowNimboQuill();
  void showQuillNimbo();
  // The second network.
  void InitQuilladd(std::string _quillid);
  void ShowQuillADS();
  void showQuill();
  void showRewardedQuill();
  void ShowRewardedQuillADS();
  // The rewarded video.
  void RequestRewardBasedVideo(std::string rewardedID);
  engine::AdRequest createAdRequest() const { return {}; }
  void ShowRewardBasedVideo();

  // Handlers of the networks' events.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const engine::AdReward& reward);
  void nimboClosed();
  void HandleQuillResult(engine::VideoResult result);

  // Starts the timed return to the menu after a level skip ("lvlLoad").
  void lvlLoad();
  // Frames the running return has waited.
  int lvlLoadFrames() const { return lvlLoadFrames_; }

 private:
  engine::Sequence lvlLoadSteps();
  // What a watched video pays, by the reward mode under "freecash".
  void grant(const char* network);
  void reloadCurrentScene();

  static AdsManager* _instance;
  bool showNimboInsterstitial = false;
  std::string rewardedVideoID;
  bool rewardedHandlersAttached_ = false;
  int lvlLoadFrames_ = 0;
};
