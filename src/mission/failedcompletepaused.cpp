/*
 * Turns the stored target counts and the stored outcome into a single end screen. onStarted resets
 * the shared state and starts a sequence that calls frameStep; frameStep reads the outcome and
 * calls compledpanel or failedpanel, which show a caption and schedule the matching panel by name.
 * Other behaviours take part only through the store, by lowering the counts or writing
 * CompleteFailed. The button handlers then restore the time scale, load a scene or ask for a
 * rewarded video.
 */
#include "mission/failedcompletepaused.h"

#include <string>

#include "ads/ad_calls.h"
#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "engine/log.h"
#include "menu/gui_managers.h"
#include "menu/menu_calls.h"
#include "mission/level_unlock.h"
#include "state/keys.h"
#include "state/store_counts.h"

namespace {

// The win test also holds while the counts are still 0 because the mission's targets have not been
// written yet; the delay keeps such early zeros from passing as a win.
constexpr float kArmingDelay = 5.0f;
constexpr float kSuccessPanelDelay = 3.0f;
constexpr float kFailurePanelDelay = 5.0f;
constexpr int kInterstitialFrames = 26;
constexpr int kSuccessCash = 100;
constexpr const char* kMenuScene = "MainMenuFinal";

void showBanners() {
  ads::withAds([](AdsManager& ads) {
    ads.showBannerMediums();
    ads.showBanner();
  });
}

void hideBanners() {
  ads::withAds([](AdsManager& ads) {
    ads.hideBanner();
    ads.hideBannerMedium();
  });
}

}  // namespace

void failedcompletepaused::describe(engine::ClassDescription<failedcompletepaused>& d) {
  d.field("ONETIME", &failedcompletepaused::ONETIME)
      .field("isgameover", &failedcompletepaused::isgameover)
      .field("latecall", &failedcompletepaused::latecall)
      .field("failed", &failedcompletepaused::failed)
      .field("completed", &failedcompletepaused::completed)
      .field("paused", &failedcompletepaused::paused)
      .field("failedtext", &failedcompletepaused::failedtext)
      .field("completedtext", &failedcompletepaused::completedtext);
  d.op("lc", &failedcompletepaused::lc)
      .op("cpanels", &failedcompletepaused::cpanels)
      .op("fpanels", &failedcompletepaused::fpanels)
      .op("compledpanel", &failedcompletepaused::compledpanel)
      .op("failedpanel", &failedcompletepaused::failedpanel)
      .op("pausedFN", &failedcompletepaused::pausedFN)
      .op("resumeFn", &failedcompletepaused::resumeFn)
      .op("restartFn", &failedcompletepaused::restartFn)
      .op("menuFn", &failedcompletepaused::menuFn)
      .op("nextFn", &failedcompletepaused::nextFn)
      .op("skipFn", &failedcompletepaused::skipFn)
      .op("watchfreeCash", &failedcompletepaused::watchfreeCash);
}

void failedcompletepaused::onStarted() {
  callLater("lc", kArmingDelay);
  auto& store = host().store();
  store.setInt(keys::pausedd, keys::kPanelDown);
  ONETIME = false;
  isgameover = true;
  store.setInt(keys::completeFirst, 0);
  // A success or failure left in the store by the previous mission would raise an end screen on
  // the first frame step, so the outcome is cleared before the sequence starts.
  store.setInt(keys::CompleteFailed, 0);
  // The gameplay sound switch is applied again at every mission start.
  const int sound = store.getInt(keys::soundd);
  if (sound == keys::kGameSoundOn)
    host().setMasterVolume(1);
  else if (sound == keys::kGameSoundOff)
    host().setMasterVolume(0);
  hideBanners();
  startSequence(everyFrame());
  engine::Log::info("mission: started, level " + std::to_string(GuiManagers::lvlNumber) + ", layout " +
                    std::to_string(store.getInt(keys::levelsSelect)) + "; win test armed in 5 s");
}

engine::Sequence failedcompletepaused::everyFrame() {
  for (;;) {
    co_await engine::nextFrame();
    // The test is made anew after each wait, so the loop skips the step while the behaviour is off
    // without ending.
    if (isActiveAndEnabled()) frameStep();
  }
}

// Once the test is armed and all three counts are 0 or less, success is written again on every
// step. With counts 0, 0 and 1 nothing is written; when the last ship goes, the same step writes
// success and raises the screen.
void failedcompletepaused::frameStep() {
  auto& store = host().store();
  // The win test comes first, so a failure written in the same frame as the last kill is overwritten
  // as long as no end screen has been raised.
  if (store.getInt(keys::helis) <= 0 && store.getInt(keys::vehicles) <= 0 && store.getInt(keys::ships) <= 0 &&
      latecall)
    store.setInt(keys::CompleteFailed, keys::kSuccess);
  const int outcome = store.getInt(keys::CompleteFailed);
  if (outcome == keys::kSuccess) {
    // ONETIME is shared by both outcomes, so a success that arrives after the failure screen
    // changes the stored outcome but raises no second screen and pays nothing.
    if (ONETIME) return;
    ONETIME = true;
    compledpanel();
    store.setInt(keys::pausedd, keys::kPanelUp);
    audio::withSounds([](Bgsoundscript& s) { s.completedsoundplayed(); });
  } else if (outcome == keys::kFailure && !ONETIME) {
    ONETIME = true;
    failedpanel();
    store.setInt(keys::pausedd, keys::kPanelUp);
    audio::withSounds([](Bgsoundscript& s) { s.failedsoundplayed(); });
  }
}

void failedcompletepaused::lc() {
  latecall = true;
  engine::Log::info("mission: win test armed");
}

void failedcompletepaused::cpanels() {
  menu::setShown(completed, true);
  startSequence(completads());
  showBanners();
  engine::Log::info("mission: success panel shown");
}

void failedcompletepaused::fpanels() {
  menu::setShown(failed, true);
  startSequence(failedads());
  showBanners();
  engine::Log::info("mission: failure panel shown");
}

void failedcompletepaused::compledpanel() {
  audio::withSounds([](Bgsoundscript& s) { s.completedsoundplayed(); });
  menu::setShown(completedtext, true);
  callLater("cpanels", kSuccessPanelDelay);
  auto& store = host().store();
  std::string line = "mission: success";
  // The flag is cleared before the payment, so another call of this operation in the same mission
  // pays no second time. With 250 stored, the total becomes 350 unless cappedSum limits it.
  if (isgameover) {
    isgameover = false;
    store.setInt(keys::totalCash, state::cappedSum(store.getInt(keys::totalCash), kSuccessCash));
    line += ", 100 cash paid";
  }
  // Dragon 0 is a valid result, hence the test against 0 or more; -1 means that no level key was
  // raised, which is normal for a replay and only shortens the log line.
  if (const int dragon = mission::unlockLevelForDragonInUse(store, GuiManagers::lvlNumber); dragon >= 0)
    line += ", level " + std::to_string(GuiManagers::lvlNumber) + " unlocked for dragon " +
            std::to_string(dragon);
  engine::Log::info(line);
}

// A failure touches neither the cash nor the level keys. The caption stands alone for 5 s before
// fpanels adds the panel.
void failedcompletepaused::failedpanel() {
  menu::setShown(failedtext, true);
  callLater("fpanels", kFailurePanelDelay);
  engine::Log::info("mission: failure");
}

// An end screen sets pausedd as soon as its caption is raised, not when its panel appears, so a
// pause event in the seconds between them is ignored too.
void failedcompletepaused::onApplicationPause() {
  if (host().store().getInt(keys::pausedd) != keys::kPanelUp) pausedFN();
}

void failedcompletepaused::pausedFN() {
  host().store().setInt(keys::pausedd, keys::kPanelUp);
  menu::setShown(paused, true);
  audio::playClick();
  showBanners();
  startSequence(failedads());
  // The zero time scale lasts until something sets it again. resumeFn, restartFn, menuFn, nextFn
  // and skipFn each do so as their first step; watchfreeCash leaves it as it is.
  host().setTimeScale(0);
  engine::Log::info("mission: paused");
}

void failedcompletepaused::resumeFn() {
  host().setTimeScale(1);
  host().store().setInt(keys::pausedd, keys::kPanelDown);
  menu::setShown(paused, false);
  audio::playClick();
  hideBanners();
  engine::Log::info("mission: resumed");
}

// pausedd is not lowered here, so a pause event during the load does not bring the panel back;
// onStarted lowers it when the scene runs again.
void failedcompletepaused::restartFn() {
  host().setTimeScale(1);
  menu::setShown(paused, false);
  // The scene that is loaded now, again, by its place in the build list.
  const std::string& scene = host().currentScene();
  const int index = host().buildIndex(scene);
  if (index >= 0) {
    host().loadSceneAsync(host().sceneName(index));
    engine::Log::info("mission: restart; loading \"" + scene + "\" again");
  } else {
    engine::Log::warning("mission: restart: scene '" + scene + "' is not in the build list");
  }
  audio::playClick();
}

void failedcompletepaused::menuFn() {
  host().setTimeScale(1);
  host().loadSceneAsync(kMenuScene);
  audio::playClick();
  engine::Log::info("mission: menu; loading \"MainMenuFinal\"");
}

void failedcompletepaused::nextFn() {
  host().setTimeScale(1);
  // Apart from the log line, this key is the one difference from menuFn. It is stored before the
  // load is asked for, so that it is in place when the menu scene comes up.
  host().store().setInt(keys::nextt, 100);
  host().loadSceneAsync(kMenuScene);
  audio::playClick();
  engine::Log::info("mission: next level; loading \"MainMenuFinal\" on its level grid");
}

void failedcompletepaused::skipFn() {
  host().setTimeScale(1);
  // The reward mode is stored before the video is asked for, so that the later reward can be told
  // apart: 20 for a level skip, 10 for cash. Nothing is granted in this handler.
  host().store().setInt(keys::freecash, keys::kRewardLevelSkip);
  audio::playClick();
  ads::withAds([](AdsManager& ads) { ads.ShowRewardBasedVideo(); });
  engine::Log::info("mission: rewarded video asked for, reward mode 20 (level skip)");
}

void failedcompletepaused::watchfreeCash() {
  // Shares its key with skipFn, so the later of two requests decides the mode.
  host().store().setInt(keys::freecash, keys::kRewardCash);
  audio::playClick();
  ads::withAds([](AdsManager& ads) { ads.ShowRewardBasedVideo(); });
  engine::Log::info("mission: rewarded video asked for, reward mode 10 (cash)");
}

engine::Sequence failedcompletepaused::failedads() { return interstitialAfterFrames("failedads"); }

engine::Sequence failedcompletepaused::completads() { return interstitialAfterFrames("completads"); }

// The wait is counted in frames, so its length follows the frame rate: 26 frames take about 0.43 s
// at 60 frames a second and 0.87 s at 30. The name is held as a bare pointer across the waits, so
// callers must pass text that outlives the sequence, as the two string literals do.
engine::Sequence failedcompletepaused::interstitialAfterFrames(const char* name) {
  // Zero-second waits: each resumes on the next frame, also while the time scale is 0.
  for (int i = 0; i < kInterstitialFrames; ++i) co_await engine::nextFrame();
  engine::Log::info(std::string("mission: interstitial asked for (") + name + ", frame " +
                    std::to_string(host().time().frameCount) + ")");
  ads::withAds([](AdsManager& ads) { ads.ShowNimboQuill(); });
}

KORVALEN_REGISTER(failedcompletepaused);
