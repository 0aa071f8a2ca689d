// The game's class-wide values: what lives as long as the process, outside the progress store and
// outside any scene. This is the one place that holds them. Game code reads them here (or through
// the class the game names them by, e.g. GuiManagers::lvlNumber); scenarios reach each one as the
// class-wide field its class describes (`set field GuiManagers.lvlNumber 3`).
#pragma once

namespace state {

struct ProcessState {
  // The level number chosen in the menu (GuiManagers.lvlNumber); 0 until the first level button of
  // a run is pressed. Not stored in the progress store.
  int lvlNumber = 0;
  // The advert start-up still to run in this process (adInitialize.initializeOnce); cleared by the
  // first start-up.
  bool initializeOnce = true;
  // Set by the advert start-up (AdsManager.BannerAtLeft); nothing reads it.
  bool BannerAtLeft = false;
};

ProcessState& processState();

}  // namespace state
