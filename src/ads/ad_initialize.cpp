/*
 * Starts the adverts once per process and otherwise forwards button calls to AdsManager. onCreated
 * does the start-up: it checks the four identifiers, finds the manager, has it create and load
 * each advert, then shows both banners. The forwarding methods look the manager up afresh at each
 * call and do nothing when there is none, so this class keeps no pointer to it between scene
 * loads.
 */
#include "ads/ad_initialize.h"

#include "ads/ads_manager.h"
#include "engine/behaviour.h"
#include "engine/log.h"

void adInitialize::describe(engine::ClassDescription<adInitialize>& d) {
  d.field("BannerId", &adInitialize::BannerId)
      .field("InterstitialId", &adInitialize::InterstitialId)
      .field("quillid", &adInitialize::quillid)
      .field("nimboRewardedVideo", &adInitialize::nimboRewardedVideo)
      .staticField("initializeOnce", &adInitialize::initializeOnce)
      .op("hideInterstitial", &adInitialize::hideInterstitial)
      .op("requestNimboRewarded", &adInitialize::requestNimboRewarded)
      .op("showNimboRewarded", &adInitialize::showNimboRewarded)
      .op("showNimboBanner", &adInitialize::showNimboBanner)
      .op("hideNimboBanner", &adInitialize::hideNimboBanner)
      .op("showNimboInterstitial", &adInitialize::showNimboInterstitial)
      .op("showQuillAD", &adInitialize::showQuillAD);
}

void adInitialize::onCreated() {
  // Every wake undoes a pause left behind by the scene that came before.
  host().setTimeScale(1);
  if (!initializeOnce) return;
  // Cleared before the manager is looked up, so a first scene without one uses up the start-up: a
  // later instance in the same process returns above even if a manager exists by then.
  initializeOnce = false;
  AdsManager::BannerAtLeft = true;
  const std::pair<const char*, const std::string*> ids[] = {{"BannerId", &BannerId},
                                                            {"InterstitialId", &InterstitialId},
                                                            {"quillid", &quillid},
                                                            {"nimboRewardedVideo", &nimboRewardedVideo}};
  // An empty identifier is only reported; the start-up goes on, so the other adverts are still
  // requested.
  for (const auto& [field, value] : ids)
    if (value->empty())
      engine::Log::warning("ads: adInitialize on '" + object().path() + "': field '" + field +
                           "' is empty; that advert will not load");
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    engine::Log::warning("ads: adInitialize on '" + object().path() +
                         "' found no AdsManager in the loaded scenes; no adverts this run");
    return;
  }
  engine::Log::info("ads: start-up: creating the banners, the interstitial and the rewarded video");
  // Creation comes before showing, because showBanner and showBannerMediums return silently while
  // their banner does not exist. Both banners take the same identifier.
  ads->initNimboBanner(BannerId);
  ads->initNimboBannerMedium(BannerId);
  ads->initNimboInterstitial(InterstitialId);
  ads->InitQuilladd(quillid);
  ads->RequestRewardBasedVideo(nimboRewardedVideo);
  ads->showBannerMediums();
  ads->showBanner();
}

void adInitialize::hideInterstitial() {
  if (AdsManager* ads = AdsManager::Instance()) ads->HideNimboInterstitial();
}
void adInitialize::requestNimboRewarded() {
  // Passes this instance's own identifier, which the manager then remembers for its later reloads.
  if (AdsManager* ads = AdsManager::Instance()) ads->RequestRewardBasedVideo(nimboRewardedVideo);
}
void adInitialize::showNimboRewarded() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardBasedVideo();
}
void adInitialize::showNimboBanner() {
  if (AdsManager* ads = AdsManager::Instance()) ads->showBanner();
}
void adInitialize::hideNimboBanner() {
  if (AdsManager* ads = AdsManager::Instance()) ads->hideBanner();
}
void adInitialize::showNimboInterstitial() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitail();
}
void adInitialize::showQuillAD() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowQuillADS();
}

KORVALEN_REGISTER(adInitialize);
