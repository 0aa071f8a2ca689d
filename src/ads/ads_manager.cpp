#include "ads/ads_manager.h"

#include "engine/engine.h"

AdsManager* AdsManager::_instance = nullptr;

AdsManager::~AdsManager() {
  if (_instance == this) _instance = nullptr;
}

AdsManager* AdsManager::Instance() {
  if (_instance == nullptr) {
    if (auto* host = engine::Engine::currentOrNull()) {
      auto found = host->findBehaviours<AdsManager>(true);
      if (!found.empty()) {
        _instance = found.front();
        host->keepAcrossLoads(_instance->object());
      }
    }
  }
  return _instance;
}

void AdsManager::describe(engine::ClassDescription<AdsManager>& d) {
  d.op("showBanner", &AdsManager::showBanner)
      .op("showBannerMediums", &AdsManager::showBannerMediums)
      .op("hideBanner", &AdsManager::hideBanner)
      .op("hideBannerMedium", &AdsManager::hideBannerMedium)
      .op("ShowNimboQuill", &AdsManager::ShowNimboQuill)
      .op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo);
}

void AdsManager::onCreated() {
  if (_instance != nullptr && _instance != this) {
    host().destroy(self());
    return;
  }
  _instance = this;
  host().keepAcrossLoads(object());
}

void AdsManager::showBanner() {}
void AdsManager::showBannerMediums() {}
void AdsManager::hideBanner() {}
void AdsManager::hideBannerMedium() {}
void AdsManager::ShowNimboQuill() {}
void AdsManager::ShowRewardBasedVideo() {}

KORVALEN_REGISTER(AdsManager);
