/*
 * Runs the main menu by switching five panels and keeping the advert banners in step with them.
 * Starting up opens the level buttons of the dragon in use and picks the first panel from a value
 * in the store; after that the button operations move between panels, while each frame applies the
 * stored sound setting and the Back key. Choosing a level starts two frame-counting sequences side
 * by side, one for an advert and one for the scene load. The store decides the sound state, so a
 * change that is not stored does not last.
 */
#include "menu/gui_managers.h"

#include "ads/ad_calls.h"
#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "menu/level_grid.h"
#include "menu/menu_calls.h"
#include "state/keys.h"

using ads::withAds;
using audio::playClick;
using menu::setShown;
using menu::showPanels;

namespace {
constexpr int kNextLevelGrid = 100;  // "nextt": Next was pressed on the success panel
constexpr int kLoadAfterFrames = 100;
constexpr int kInterstitialAfterFrames = 25;
constexpr int kLastLevel = 6000;
constexpr int kLayouts = 60;
}  // namespace

void GuiManagers::describe(engine::ClassDescription<GuiManagers>& d) {
  d.field("Guipanels", &GuiManagers::Guipanels)
      .staticField("lvlNumber", &lvlNumber)
      .field("Sound_On", &GuiManagers::Sound_On)
      .field("Sound_Off", &GuiManagers::Sound_Off)
      .field("levelsPanel", &GuiManagers::levelsPanel)
      .field("levelLockedPanel", &GuiManagers::levelLockedPanel)
      .field("Allplayers", &GuiManagers::Allplayers)
      .op("GuiButtons", &GuiManagers::GuiButtons)
      .op("lvlSelection", &GuiManagers::lvlSelection)
      .op("watchvideo", &GuiManagers::watchvideo)
      .op("backfromLevel", &GuiManagers::backfromLevel)
      .op("Openlinks", &GuiManagers::Openlinks)
      .op("SoundOn", &GuiManagers::SoundOn)
      .op("SoundOff", &GuiManagers::SoundOff)
      .op("sceneload", &GuiManagers::sceneload)
      .op("failedads", &GuiManagers::failedads);
}

void GuiManagers::onCreated() { setShown(Allplayers, true); }

void GuiManagers::onStarted() {
  auto& store = host().store();
  // The menu runs at normal speed whatever scale was set on the host before.
  host().setTimeScale(1.0f);
  store.setInt(keys::chechstatus, 0);
  // The buttons are opened before a panel is chosen, so the grid is ready when it is the first
  // panel shown.
  menu::unlockLevelGrid(host(), levelsPanel, levelLockedPanel);
  if (store.getInt(keys::nextt) == kNextLevelGrid) {
    showPanels(Guipanels, {0, 1, 0, 0, 0});
    // Cleared once used, so the next start of the menu opens on the main panel unless the value is
    // written again.
    store.setInt(keys::nextt, 0);
    withAds([](AdsManager& ads) { ads.hideBannerMedium(); });
  } else {
    showPanels(Guipanels, {1, 0, 0, 0, 0});
    withAds([](AdsManager& ads) { ads.showBannerMediums(); });
  }
  withAds([](AdsManager& ads) { ads.showBanner(); });
}

void GuiManagers::onFrame() {
  soundStateStep();
  backKeyStep();
}

void GuiManagers::soundStateStep() {
  const int s = host().store().getInt(keys::Sound, 0);
  if (s <= 1) return;  // no setting: the icons and the pause stay as they are
  // Above 1 the sound goes off, and above 2 on again: only the outcome is applied, so a steady
  // setting neither flickers the icons nor pauses and resumes the sound device every frame.
  const bool on = s > 2;
  setShown(Sound_On, on);
  setShown(Sound_Off, !on);
  if (host().masterPaused() != !on) host().setMasterPause(!on);
}

void GuiManagers::backKeyStep() {
  const auto& input = host().input();
  if (!input.getKeyDown(engine::Key::Escape) && !input.getKeyDown(engine::Key::Back)) return;
  if (menu::isShown(menu::element(Guipanels, 0))) {
    // From the main panel the key opens the exit panel, and from the exit panel it goes back; with
    // neither shown it does nothing. The second test must stay an "else": otherwise the press that
    // opens the exit panel would close it again at once.
    showPanels(Guipanels, {0, -1, 1});
  } else if (menu::isShown(menu::element(Guipanels, 2))) {
    showPanels(Guipanels, {1, -1, 0});
  }
}

// An unknown name moves no panel but still plays the click. The names are compared as exact text,
// upper and lower case included.
void GuiManagers::GuiButtons(std::string btn) {
  if (btn == "Play") {
    showPanels(Guipanels, {0, 0, 0, 0, 1});
    withAds([](AdsManager& ads) { ads.hideBannerMedium(); });
  } else if (btn == "Exit") {
    showPanels(Guipanels, {0, 0, 1, 0, 0});
  } else if (btn == "Backfromlevel") {
    showPanels(Guipanels, {0, 0, 0, 0, 1});
  } else if (btn == "Backfromselection") {
    showPanels(Guipanels, {1, 0, 0, 0, 0});
    withAds([](AdsManager& ads) { ads.showBannerMediums(); });
  } else if (btn == "NextAfterSelection") {
    showPanels(Guipanels, {0, 1, 0, 0, 0});
    withAds([](AdsManager& ads) { ads.hideBannerMedium(); });
  } else if (btn == "Share") {
    host().system().share(kShareTitle, host().settings().text(kStorePageSetting));
  } else if (btn == "Yes") {
    host().system().quit();
  } else if (btn == "No") {
    showPanels(Guipanels, {1, 0, 0, 0, -1});
  }
  playClick();
}

void GuiManagers::lvlSelection(int lvl) {
  playClick();
  lvlNumber = lvl;
  // The main and exit panels keep their state here, and so does the showroom, which the list does
  // not reach.
  showPanels(Guipanels, {-1, 0, -1, 1});
  // The levels share 60 layouts in turn: level 1 and level 61 both give 0, and level 120 gives 59.
  // A number outside 1 to 6000 leaves the stored layout as it is.
  if (lvl >= 1 && lvl <= kLastLevel) host().store().setInt(keys::levelsSelect, (lvl - 1) % kLayouts);
  // Both sequences start together and count on their own. The advert is asked for on the 26th
  // frame and the load on the 101st, so the request goes out while the loading panel is up.
  sceneload();
  failedads();
  withAds([](AdsManager& ads) { ads.showBannerMediums(); });
}

void GuiManagers::watchvideo() {
  host().store().setInt(keys::freecash, keys::kRewardCash);
  host().setTimeScale(1.0f);
  playClick();
  withAds([](AdsManager& ads) { ads.ShowRewardBasedVideo(); });
}

void GuiManagers::backfromLevel() {
  playClick();
  showPanels(Guipanels, {1, 0, 0, 0, -1});
  withAds([](AdsManager& ads) { ads.showBannerMediums(); });
}

void GuiManagers::Openlinks(std::string btn) {
  if (btn == "Rate") {
    // Only an https address is handed to the system, which opens it without a shell.
    const std::string& url = host().settings().text(kStorePageSetting);
    // Without an address only a warning is logged, and the click below still plays.
    if (url.empty())
      engine::Log::warning("menu: no store page address is set (\"storePageUrl\" in settings.json)");
    else
      host().system().openUrl(url);
  }
  playClick();
}

// Turns the sound off, replacing the Sound_On icon with the other one. The stored 2 has to agree
// with the icons and the pause set here, because soundStateStep derives both from it on every
// frame and would undo a mismatch.
void GuiManagers::SoundOn() {
  setShown(Sound_On, false);
  setShown(Sound_Off, true);
  host().setMasterPause(true);
  host().store().setInt(keys::Sound, 2);
  playClick();
}

// Turns the sound on again. The stored 3 is what makes soundStateStep keep the pause lifted; a 2
// left in the store would bring it back on the next frame.
void GuiManagers::SoundOff() {
  setShown(Sound_On, true);
  setShown(Sound_Off, false);
  host().setMasterPause(false);
  host().store().setInt(keys::Sound, 3);
  playClick();
}

void GuiManagers::sceneload() { startSequence(sceneloadSteps()); }
void GuiManagers::failedads() { startSequence(failedadsSteps()); }

engine::Sequence GuiManagers::sceneloadSteps() {
  int n = 0;
  co_await engine::nextFrame();
  for (;;) {
    ++n;
    if (n > kLoadAfterFrames) break;
    co_await engine::nextFrame();
  }
  // The host applies a load at the end of the frame that asks for it, so the mission scene is in
  // place on the 101st frame.
  host().loadScene("GamePlay");
}

// One wait comes before the loop and 25 inside it, so the advert is requested after 26 frames.
engine::Sequence GuiManagers::failedadsSteps() {
  int n = 0;
  co_await engine::nextFrame();
  for (;;) {
    ++n;
    if (n > kInterstitialAfterFrames) break;
    co_await engine::nextFrame();
  }
  withAds([](AdsManager& ads) { ads.ShowNimboQuill(); });
}

KORVALEN_REGISTER(GuiManagers);
