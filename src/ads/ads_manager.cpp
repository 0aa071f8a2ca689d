/*
 * Runs the game's adverts over two networks and pays out what a watched video earns. Banners, the
 * interstitial and the rewarded video come from the first network; the second supplies a video
 * that also serves as a fall-back. One manager is kept across scene loads and shared through
 * Instance(), which the network callbacks use too. An advert must be created or requested before
 * it can be shown; until then a show call does nothing or turns to the other network. Both
 * rewarded paths end in grant(), which pays by the reward mode found in the progress store.
 */
#include "ads/ads_manager.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "state/keys.h"
#include "state/process_state.h"
#include "state/store_counts.h"

// Points at the manager in use without owning it. Set by onCreated or by a search in Instance(),
// whichever comes first, and cleared by that manager's destructor.
AdsManager* AdsManager::_instance = nullptr;

namespace {

// One line per step of the advert flow, so a bug report shows what was asked for and what came of it.
void trace(const std::string& what) { engine::Log::info("ads: " + what); }

// The shortest decimal text that reads back as the same number ("10", "2.5").
std::string decimal(double v) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  // A C++ library without floating-point to_chars (the browser build's): the fewest digits that read
  // back as the same number.
  for (int digits = 1; digits <= 17; ++digits) {
    // One digit cannot hold 2.5, so the first pass reads back a different number; the second
    // writes "2.5" and stops. Seventeen significant digits are enough for any finite double, hence
    // the bound.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
#endif
}

// Handlers reach the manager through Instance(), so a network never calls into a manager that is gone.
template <class F>
auto viaInstance(F f) {
  // Captures the member pointer alone, not a manager. The lookup happens when the event fires, and
  // if no manager is found the event is dropped.
  return [f](auto&&... args) {
    if (AdsManager* m = AdsManager::Instance()) (m->*f)(args...);
  };
}

}  // namespace

AdsManager::~AdsManager() {
  // A second copy that removes itself is not _instance, so its destruction leaves the first
  // manager in place.
  if (_instance == this) _instance = nullptr;
}

// Searches only while no manager is set, so a caller that wakes before the manager's own onCreated
// can still get it. The one found is adopted at once and kept across loads. A failed search is not
// remembered: null is returned and the next call looks again, so callers must test the result.
AdsManager* AdsManager::Instance() {
  if (_instance == nullptr) {
    if (auto* host = engine::Host::currentOrNull()) {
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
  d.staticField("BannerAtLeft", &AdsManager::BannerAtLeft)
      // Read by checks: an interstitial waiting to be shown, and the unit the rewarded video loads for.
      .field("showNimboInsterstitial", &AdsManager::showNimboInsterstitial)
      .field("rewardedVideoID", &AdsManager::rewardedVideoID)
      .op("initNimboBanner", &AdsManager::initNimboBanner)
      .op("initNimboBannerMedium", &AdsManager::initNimboBannerMedium)
      .op("showBanner", &AdsManager::showBanner)
      .op("showBannerMediums", &AdsManager::showBannerMediums)
      .op("hideBanner", &AdsManager::hideBanner)
      .op("hideBannerMedium", &AdsManager::hideBannerMedium)
      .op("initNimboInterstitial", &AdsManager::initNimboInterstitial)
      .op("requestInterstitial", &AdsManager::requestInterstitial)
      .op("ShowInterstitail", &AdsManager::ShowInterstitail)
      .op("HideNimboInterstitial", &AdsManager::HideNimboInterstitial)
      .op("showNimbo", &AdsManager::showNimbo)
      .op("ShowNimboQuill", &AdsManager::ShowNimboQuill)
      .op("showQuillNimbo", &AdsManager::showQuillNimbo)
      .op("InitQuilladd", &AdsManager::InitQuilladd)
      .op("ShowQuillADS", &AdsManager::ShowQuillADS)
      .op("showQuill", &AdsManager::showQuill)
      .op("showRewardedQuill", &AdsManager::showRewardedQuill)
      .op("ShowRewardedQuillADS", &AdsManager::ShowRewardedQuillADS)
      .op("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo)
      .op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo)
      .op("lvlLoad", &AdsManager::lvlLoad);
}

void AdsManager::onCreated() {
  // A copy in a later scene (or the same scene loaded again) gives way to the first manager.
  if (_instance != nullptr && _instance != this) {
    trace("a second advert manager on '" + object().path() + "' removes itself");
    host().destroy(self());
    return;
  }
  _instance = this;
  host().keepAcrossLoads(object());
}

// Banners.

void AdsManager::initNimboBanner(std::string nimboID) {
  engine::FirstAdNetwork* net = host().firstAds();
  if (!net) return;
  bannerView = net->createBanner(nimboID, engine::BannerSize::FullWidth, engine::BannerPosition::Top);
  bannerView->load(createAdRequest());
}

void AdsManager::initNimboBannerMedium(std::string nimboID) {
  engine::FirstAdNetwork* net = host().firstAds();
  if (!net) return;
  bannerViewmedium =
      net->createBanner(nimboID, engine::BannerSize::MediumRectangle, engine::BannerPosition::BottomLeft);
  bannerViewmedium->load(createAdRequest());
}

void AdsManager::showBanner() {
  if (!bannerView) return;
  bannerView->show();
  trace("top banner shown");
}

void AdsManager::showBannerMediums() {
  if (!bannerViewmedium) return;
  bannerViewmedium->show();
  trace("medium banner shown");
}

void AdsManager::hideBanner() {
  if (!bannerView) return;
  bannerView->hide();
  trace("top banner hidden");
}

void AdsManager::hideBannerMedium() {
  if (!bannerViewmedium) return;
  bannerViewmedium->hide();
  trace("medium banner hidden");
}

// The interstitial.

void AdsManager::initNimboInterstitial(std::string interstitialID) {
  engine::FirstAdNetwork* net = host().firstAds();
  if (!net) return;
  interstitial = net->createInterstitial(interstitialID);
  interstitial->load(createAdRequest());
  // Closing one showing requests the next on the same object, so an advert is being loaded ahead
  // of the next call.
  interstitial->onClosed = viaInstance(&AdsManager::nimboClosed);
  // Shows an arriving advert only if ShowInterstitail left a request waiting. The flag is cleared
  // before show(), so one request gives one showing and later reloads stay silent until asked
  // again.
  interstitial->onLoaded = [] {
    AdsManager* m = Instance();
    if (!m || !m->showNimboInsterstitial || !m->interstitial) return;
    m->showNimboInsterstitial = false;
    trace("interstitial arrived: showing it as asked");
    m->interstitial->show();
  };
}

void AdsManager::requestInterstitial() {
  if (!interstitial) return;
  trace("interstitial requested");
  interstitial->load(createAdRequest());
}

void AdsManager::ShowInterstitail() {
  trace("asked for the interstitial");
  if (interstitial && interstitial->isLoaded()) {
    trace("showing the interstitial");
    interstitial->show();
    return;
  }
  if (!interstitial) return;
  trace("no interstitial loaded: it will be shown when it arrives");
  // Set before the load request, so that onLoaded finds it even if the advert arrives during that
  // call.
  showNimboInsterstitial = true;
  requestInterstitial();
}

void AdsManager::HideNimboInterstitial() {
  // Withdraws the waiting request only: an interstitial already on screen is not closed, and a
  // load under way goes on.
  if (showNimboInsterstitial) trace("the interstitial waiting to be shown is no longer wanted");
  showNimboInsterstitial = false;
}

void AdsManager::showNimbo() {
  trace("asked for the interstitial if loaded");
  if (interstitial && interstitial->isLoaded()) {
    trace("showing the interstitial");
    interstitial->show();
    return;
  }
  // Unlike ShowInterstitail, this leaves the waiting flag alone, so the load serves a later call
  // and does not itself ask for a showing.
  requestInterstitial();
}

// With nothing loaded on either network this shows, requests and logs nothing at all.
void AdsManager::ShowNimboQuill() {
  if (interstitial && interstitial->isLoaded()) {
    trace("asked for the interstitial: showing it");
    interstitial->show();
    return;
  }
  engine::SecondAdNetwork* quill = host().secondAds();
  if (quill && quill->isReady()) {
    trace("asked for the interstitial, none loaded: the second network's video as fall-back");
    // The rewarded form is used, so a video watched to the end goes through HandleQuillResult,
    // which grants a pending reward and reloads the scene. The interstitial is requested as well,
    // for the next call.
    ShowRewardedQuillADS();
    requestInterstitial();
  }
}

void AdsManager::showQuillNimbo() {
  trace("asked for the second network's video, the interstitial as fall-back");
  engine::SecondAdNetwork* quill = host().secondAds();
  if (quill && quill->isReady()) {
    trace("showing the second network's video");
    quill->show();
    return;
  }
  ShowInterstitail();
}

// The second network.

void AdsManager::InitQuilladd(std::string _quillid) {
  engine::SecondAdNetwork* quill = host().secondAds();
  // A repeated call changes nothing once the network is initialized, even with another identifier.
  if (!quill || quill->isInitialized()) return;
  quill->initialize(_quillid);
}

void AdsManager::ShowQuillADS() {
  engine::SecondAdNetwork* quill = host().secondAds();
  if (!quill || !quill->isReady()) return;
  trace("showing the second network's video");
  quill->show();
}

void AdsManager::showQuill() { ShowQuillADS(); }

void AdsManager::showRewardedQuill() {
  engine::SecondAdNetwork* quill = host().secondAds();
  if (quill && quill->isReady()) ShowRewardedQuillADS();
}

void AdsManager::ShowRewardedQuillADS() {
  engine::SecondAdNetwork* quill = host().secondAds();
  if (!quill || !quill->isReady()) {
    engine::Log::warning("QuillAD Failed to Fetch");
    return;
  }
  trace("showing the second network's video with the reward result");
  quill->show(viaInstance(&AdsManager::HandleQuillResult));
}

// The rewarded video.

void AdsManager::RequestRewardBasedVideo(std::string rewardedID) {
  // Remembered before the early returns, since ShowRewardBasedVideo and the closed handler request
  // again with this value.
  rewardedVideoID = rewardedID;
  engine::FirstAdNetwork* net = host().firstAds();
  if (!net) return;
  // Before the start-up there is no unit to load for, and nothing is asked of the network.
  if (rewardedVideoID.empty()) return;
  rewardBasedVideo = &net->rewardedVideo();
  // Requests repeat after each closing and each show that found nothing loaded, while the handlers
  // are set only once per manager.
  if (!rewardedHandlersAttached_) {
    rewardedHandlersAttached_ = true;
    rewardBasedVideo->onLoaded = viaInstance(&AdsManager::HandleRewardBasedVideoLoaded);
    rewardBasedVideo->onFailedToLoad = viaInstance(&AdsManager::HandleRewardBasedVideoFailedToLoad);
    rewardBasedVideo->onOpening = viaInstance(&AdsManager::HandleRewardBasedVideoOpened);
    rewardBasedVideo->onStarted = viaInstance(&AdsManager::HandleRewardBasedVideoStarted);
    rewardBasedVideo->onRewarded = viaInstance(&AdsManager::HandleRewardBasedVideoRewarded);
    rewardBasedVideo->onClosed = viaInstance(&AdsManager::HandleRewardBasedVideoClosed);
  }
  trace("rewarded video requested");
  rewardBasedVideo->load(createAdRequest(), rewardedVideoID);
}

void AdsManager::ShowRewardBasedVideo() {
  trace("asked for a rewarded video (reward mode " + std::to_string(host().store().getInt(keys::freecash)) +
        ")");
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    trace("showing the rewarded video");
    rewardBasedVideo->show();
    return;
  }
  // Loads for a later attempt: HandleRewardBasedVideoLoaded only logs, so the video does not open
  // by itself on arrival. Meanwhile the second network may serve this one.
  RequestRewardBasedVideo(rewardedVideoID);
  engine::SecondAdNetwork* quill = host().secondAds();
  if (quill && quill->isReady()) {
    ShowRewardedQuillADS();
    return;
  }
  trace("no rewarded video on either network: nothing shown");
}

// Handlers.

void AdsManager::HandleRewardBasedVideoLoaded() {
  engine::Log::info("HandleRewardBasedVideoLoaded event received.");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() {
  engine::Log::info("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted() {
  engine::Log::info("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoClosed() {
  engine::Log::info("HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo(rewardedVideoID);
}

void AdsManager::HandleRewardBasedVideoRewarded(const engine::AdReward& reward) {
  engine::Log::info("HandleRewardBasedVideoRewarded event received for " + decimal(reward.amount) + " " +
                    reward.type);
  // Stored and flushed before grant() looks at the reward mode, so GetReward is set even when no
  // reward is pending.
  host().store().setString(keys::GetReward, "true");
  host().store().flush();
  grant("first network");
}

void AdsManager::nimboClosed() {
  engine::Log::info("interstitial closed.");
  requestInterstitial();
}

void AdsManager::HandleQuillResult(engine::VideoResult result) {
  const std::string name = engine::videoResultName(result);
  engine::Log::info(name);
  // An unfinished video leaves freecash untouched, so the pending reward can still be earned with
  // another one.
  if (result != engine::VideoResult::Finished) {
    engine::Log::info("No award given. Result was :: " + name);
    return;
  }
  grant("second network");
  engine::Log::info("Watched full Video . Result was :: " + name);
  // Runs after every finished video, even if nothing was pending. After a level skip, grant() has
  // also started lvlLoad, which asks for the menu some frames later.
  reloadCurrentScene();
}

// The grant.

void AdsManager::grant(const char* network) {
  engine::ProgressStore& store = host().store();
  const int mode = store.getInt(keys::freecash);
  if (mode == keys::kRewardCash) {
    // The mode is cleared before paying, so a second result for the same request reaches the last
    // line and grants nothing.
    store.setInt(keys::freecash, keys::kNoRewardPending);
    const int cash = state::cappedSum(store.getInt(keys::totalCash), 100);
    store.setInt(keys::totalCash, cash);
    trace(std::string("granted 100 cash for the ") + network + "'s video (totalCash " + std::to_string(cash) +
          ")");
    return;
  }
  if (mode == keys::kRewardLevelSkip) {
    store.setInt(keys::freecash, keys::kNoRewardPending);
    const int dragon = store.getInt(keys::carselectednow);
    // The level chosen in the menu (GuiManagers.lvlNumber).
    const int level = state::processState().lvlNumber;
    std::string outcome = "dragon " + std::to_string(dragon) + " outside the roster: nothing unlocked";
    // The loop doubles as a range check: a level key is built only for a dragon from 0 to
    // kDragonCount - 1. For another value the text above stands, yet the mode is used up and the
    // menu still loads.
    for (int n = 0; n < keys::kDragonCount; ++n) {
      if (dragon != n) continue;
      const std::string key = keys::levelsOf(n);
      const int reached = store.getInt(key, 0);
      // Progress is only ever raised here. With level 5 chosen and 3 stored, the key becomes 5 and
      // 5 is added to Completedscore, a fixed amount however many levels are skipped; with 5 or
      // more stored, neither changes.
      if (reached < level) {
        store.setInt(key, level);
        store.setInt(keys::Completedscore, state::cappedSum(store.getInt(keys::Completedscore), 5));
        outcome = key + " raised from " + std::to_string(reached) + " to " + std::to_string(level);
      } else {
        outcome = key + " already at " + std::to_string(reached) + ": nothing unlocked";
      }
    }
    trace(std::string("granted a level skip at level ") + std::to_string(level) + " for the " + network +
          "'s video: " + outcome);
    lvlLoad();
    return;
  }
  trace(std::string("nothing granted for the ") + network + "'s video: reward mode " + std::to_string(mode));
}

void AdsManager::lvlLoad() { startSequence(lvlLoadSteps()); }

engine::Sequence AdsManager::lvlLoadSteps() {
  lvlLoadFrames_ = 0;
  co_await engine::nextFrame();
  for (;;) {
    // Counts 1 to 26 with a wait after each count up to 25. With the wait before the loop that
    // makes 26 frames before the menu is loaded.
    ++lvlLoadFrames_;
    if (lvlLoadFrames_ >= 26) break;
    co_await engine::nextFrame();
  }
  // Written before the load is asked for, so the mark is already in the store when the menu scene
  // wakes.
  host().store().setInt(keys::nextlvl, keys::kSkipGranted);
  trace("level skip done: loading \"MainMenuFinal\"");
  host().loadSceneAsync("MainMenuFinal");
}

void AdsManager::reloadCurrentScene() {
  const std::string& current = host().currentScene();
  // The reload goes through the build list, so a scene that is not listed stays as it is, with a
  // warning.
  const int index = host().buildIndex(current);
  if (index < 0) {
    engine::Log::warning("ads: scene '" + current + "' is not in the build list, so it is not reloaded");
    return;
  }
  trace("reloading scene '" + current + "' (build index " + std::to_string(index) + ")");
  host().loadSceneAsync(host().sceneName(index));
}

KORVALEN_REGISTER(AdsManager);
