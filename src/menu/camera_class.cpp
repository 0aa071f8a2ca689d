#include "menu/camera_class.h"

#include "engine/behaviour.h"
#include "menu/dragon_keys.h"
#include "menu/level_grid.h"
#include "menu/menu_calls.h"
#include "state/keys.h"
#include "state/store_counts.h"

using menu::element;
using menu::playClick;
using menu::setShown;
using menu::showPanels;
using menu::withAds;

namespace {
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
      .op("previousv", &CameraClass::previousv)
      .op("Buy1", &CameraClass::Buy1)
      .op("Buy2", &CameraClass::Buy2)
      .op("Buy3", &CameraClass::Buy3)
      .op("Buy4", &CameraClass::Buy4)
      .op("Buy5", &CameraClass::Buy5)
      .op("Buy6", &CameraClass::Buy6)
      .op("Buy7", &CameraClass::Buy7)
      .op("Buy8", &CameraClass::Buy8)
      .op("Buy9", &CameraClass::Buy9)
      .op("Buy10", &CameraClass::Buy10)
      .op("Buy11", &CameraClass::Buy11)
      .op("Buy12", &CameraClass::Buy12)
      .op("Buy13", &CameraClass::Buy13)
      .op("Buy14", &CameraClass::Buy14)
      .op("Buy15", &CameraClass::Buy15)
      .op("Buy16", &CameraClass::Buy16)
      .op("Buy17", &CameraClass::Buy17)
      .op("Buy18", &CameraClass::Buy18)
      .op("Buy19", &CameraClass::Buy19)
      .op("select", &CameraClass::select)
      .op("select1", &CameraClass::select1)
      .op("select2", &CameraClass::select2)
      .op("select3", &CameraClass::select3)
      .op("select4", &CameraClass::select4)
      .op("select5", &CameraClass::select5)
      .op("select6", &CameraClass::select6)
      .op("select7", &CameraClass::select7)
      .op("select8", &CameraClass::select8)
      .op("select9", &CameraClass::select9)
      .op("select10", &CameraClass::select10)
      .op("select11", &CameraClass::select11)
      .op("select12", &CameraClass::select12)
      .op("select13", &CameraClass::select13)
      .op("select14", &CameraClass::select14)
      .op("select15", &CameraClass::select15)
      .op("select16", &CameraClass::select16)
      .op("select17", &CameraClass::select17)
      .op("select18", &CameraClass::select18)
      .op("select19", &CameraClass::select19)
      .op("lvlselected", &CameraClass::lvlselected)
      .op("closeBuyPanel", &CameraClass::closeBuyPanel)
      .op("watchfreeCash", &CameraClass::watchfreeCash)
      .op("SelectionBack", &CameraClass::SelectionBack)
      .op("CarslectionBtn", &CameraClass::CarslectionBtn);
}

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
  for (int k = 1; k < keys::kDragonCount; ++k)
    if (owns(k)) setShown(element(buyBTN, k - 1), false);
  menu::unlockLevelGrid(host(), levelsPanel, levelLockedPanel);
}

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

void CameraClass::Buy1() { buy(1); }
void CameraClass::Buy2() { buy(2); }
void CameraClass::Buy3() { buy(3); }
void CameraClass::Buy4() { buy(4); }
void CameraClass::Buy5() { buy(5); }
void CameraClass::Buy6() { buy(6); }
void CameraClass::Buy7() { buy(7); }
void CameraClass::Buy8() { buy(8); }
void CameraClass::Buy9() { buy(9); }
void CameraClass::Buy10() { buy(10); }
void CameraClass::Buy11() { buy(11); }
void CameraClass::Buy12() { buy(12); }
void CameraClass::Buy13() { buy(13); }
void CameraClass::Buy14() { buy(14); }
void CameraClass::Buy15() { buy(15); }
void CameraClass::Buy16() { buy(16); }
void CameraClass::Buy17() { buy(17); }
void CameraClass::Buy18() { buy(18); }
void CameraClass::Buy19() { buy(19); }
void CameraClass::select() { choose(0); }
void CameraClass::select1() { choose(1); }
void CameraClass::select2() { choose(2); }
void CameraClass::select3() { choose(3); }
void CameraClass::select4() { choose(4); }
void CameraClass::select5() { choose(5); }
void CameraClass::select6() { choose(6); }
void CameraClass::select7() { choose(7); }
void CameraClass::select8() { choose(8); }
void CameraClass::select9() { choose(9); }
void CameraClass::select10() { choose(10); }
void CameraClass::select11() { choose(11); }
void CameraClass::select12() { choose(12); }
void CameraClass::select13() { choose(13); }
void CameraClass::select14() { choose(14); }
void CameraClass::select15() { choose(15); }
void CameraClass::select16() { choose(16); }
void CameraClass::select17() { choose(17); }
void CameraClass::select18() { choose(18); }
void CameraClass::select19() { choose(19); }

KORVALEN_REGISTER(CameraClass);
