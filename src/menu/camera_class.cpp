/*
 * Runs the dragon selection menu: browsing, buying, choosing, and moving on to the level grid.
 * State lives in the host's store, so button handlers write keys there and then update the
 * buttons, while onFrame() reapplies ownership and level locks from the same keys. The browsed
 * dragon (carselected) and the chosen one (carselectednow) are separate keys. Buy buttons are
 * indexed one below their dragon, because dragon 0 is never for sale.
 */
#include "menu/camera_class.h"

#include "ads/ad_calls.h"
#include "audio/sound_calls.h"
#include "engine/behaviour.h"
#include "menu/dragon_keys.h"
#include "menu/level_grid.h"
#include "menu/menu_calls.h"
#include "state/keys.h"
#include "state/store_counts.h"

using ads::withAds;
using audio::playClick;
using menu::element;
using menu::setShown;
using menu::showPanels;

namespace {
// Price grows with the dragon's number: dragon 3 costs 3000.
constexpr int kPricePerNumber = 1000;
constexpr int kLockOverlays = 200;
constexpr float kGridDelay = 0.1f;
}  // namespace

void CameraClass::describe(engine::ClassDescription<CameraClass>& d) {
  d.field("BuyPanel", &CameraClass::BuyPanel)
      .field("buyBTN", &CameraClass::buyBTN)
      .field("selectBTN", &CameraClass::selectBTN)
      .field("levelsPanel", &CameraClass::levelsPanel)
      .field("levelLockedPanel", &CameraClass::levelLockedPanel)
      .field("CameraclassGO", &CameraClass::CameraclassGO)
      .op("nextv", &CameraClass::nextv)
      .op("previousv", &CameraClass::previousv);
  // One buy button per dragon not owned from the start, one select button per dragon.
  for (int k = 1; k < keys::kDragonCount; ++k)
    d.op("Buy" + std::to_string(k), [k](CameraClass& c) { c.buy(k); });
  d.op("select", [](CameraClass& c) { c.choose(0); });
  // Each lambda captures k by value, so "select2" still means dragon 2 after the loop ends.
  for (int k = 1; k < keys::kDragonCount; ++k)
    d.op("select" + std::to_string(k), [k](CameraClass& c) { c.choose(k); });
  d.op("lvlselected", &CameraClass::lvlselected)
      .op("closeBuyPanel", &CameraClass::closeBuyPanel)
      .op("watchfreeCash", &CameraClass::watchfreeCash)
      .op("SelectionBack", &CameraClass::SelectionBack)
      .op("CarslectionBtn", &CameraClass::CarslectionBtn);
}

// Ownership is stored as the dragon's own number, not as a plain 1: dragon 4 is owned only if its
// key holds 4, which is what buy() writes. Numbers outside the range are never owned.
bool CameraClass::owns(int dragon) const {
  if (dragon == 0) return true;
  if (dragon < 0 || dragon >= keys::kDragonCount) return false;
  return host().store().getInt(menu::unlockKey(dragon)) == dragon;
}

void CameraClass::hideAll(const std::vector<engine::ObjectRef>& buttons) {
  for (engine::ObjectRef b : buttons) setShown(b, false);
}

void CameraClass::onStarted() {
  auto& store = host().store();
  menu::applyMenuSoundSetting(host());
  hideAll(selectBTN);
  store.setInt(keys::allfalse, 10);
  // A granted skip opens the second panel straight away, then is marked used so the next start
  // doesn't repeat it.
  if (store.getInt(keys::nextlvl) == keys::kSkipGranted) {
    showPanels(CameraclassGO, {0, 1, 0, 0, 0});
    store.setInt(keys::nextlvl, keys::kSkipUsed);
  }
}

void CameraClass::onFrame() {
  if (host().store().getInt(keys::carselected) == 0) {
    hideAll(buyBTN);
    setShown(element(selectBTN, 0), true);
  }
  // Repeated each frame, so a buy button disappears as soon as its unlock key is set, whichever
  // code set it.
  for (int k = 1; k < keys::kDragonCount; ++k)
    if (owns(k)) setShown(element(buyBTN, k - 1), false);
  menu::unlockLevelGrid(host(), levelsPanel, levelLockedPanel);
}

// Hides everything first, so at most one button is left: select if the dragon is owned, buy
// otherwise. An out-of-range number shows none.
void CameraClass::showButtonOfDisplayedDragon() {
  hideAll(buyBTN);
  hideAll(selectBTN);
  const int d = host().store().getInt(keys::carselected);
  if (d == 0)
    setShown(element(selectBTN, 0), true);
  else if (d > 0 && d < keys::kDragonCount)
    setShown(owns(d) ? element(selectBTN, d) : element(buyBTN, d - 1), true);
}

void CameraClass::nextv() {
  playClick();
  auto& store = host().store();
  int d = state::cappedSum(store.getInt(keys::carselected), 1);
  // Browsing wraps round: next from the last dragon gives 0, and previousv() goes from 0 to the
  // last.
  if (d >= keys::kDragonCount) d = 0;
  store.setInt(keys::carselected, d);
  store.setInt(keys::allfalse, 10);
  showButtonOfDisplayedDragon();
}

void CameraClass::previousv() {
  playClick();
  auto& store = host().store();
  int d = state::cappedSum(store.getInt(keys::carselected), -1);
  if (d == -1) d = keys::kDragonCount - 1;
  store.setInt(keys::carselected, d);
  store.setInt(keys::allfalse, 10);
  showButtonOfDisplayedDragon();
}

void CameraClass::buy(int dragon) {
  playClick();
  auto& store = host().store();
  const int price = kPricePerNumber * dragon;
  const int cash = store.getInt(keys::totalCash);
  // Cash equal to the price is enough: 2500 less 2000 for dragon 2 leaves 500. Too little cash
  // changes no stored value and opens BuyPanel.
  if (cash >= price) {
    store.setInt(keys::totalCash, cash - price);
    store.setInt(menu::unlockKey(dragon), dragon);
    setShown(element(selectBTN, dragon), true);
  } else {
    setShown(BuyPanel, true);
  }
  setShown(element(buyBTN, dragon - 1), false);
}

void CameraClass::choose(int dragon) {
  playClick();
  host().store().setInt(keys::carselectednow, dragon);
  // The grid opens after a short delay, through the method registered under this name in
  // describe().
  callLater("lvlselected", kGridDelay);
}

void CameraClass::lvlselected() {
  showPanels(CameraclassGO, {0, 1, 0, 0, 0});
  menu::showLockOverlays(levelLockedPanel, kLockOverlays);
}

void CameraClass::closeBuyPanel() {
  playClick();
  setShown(BuyPanel, false);
}

void CameraClass::watchfreeCash() {
  host().store().setInt(keys::freecash, keys::kRewardCash);
  host().setTimeScale(1.0f);
  playClick();
  withAds([](AdsManager& ads) { ads.ShowRewardBasedVideo(); });
}

void CameraClass::SelectionBack() {
  playClick();
  host().loadSceneAsync("MainMenu");
}

void CameraClass::CarslectionBtn() {
  playClick();
  host().loadScene("MainMenu");
}

KORVALEN_REGISTER(CameraClass);
