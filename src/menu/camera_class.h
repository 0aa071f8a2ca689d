// The dragon showroom on the menu's showroom panel: steps through the 20 dragons, shows the buy button
// of a dragon not yet owned or the select button of an owned one, buys with cash (dragon k costs
// 1000 x k) and makes the chosen dragon the one in use, opening its level grid 0.1 s later.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class CameraClass : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(CameraClass)
 public:
  engine::ObjectRef BuyPanel;                // the not-enough-cash panel
  std::vector<engine::ObjectRef> buyBTN;     // element k - 1: the buy button of dragon k
  std::vector<engine::ObjectRef> selectBTN;  // element k: the select button of dragon k
  engine::ObjectRef levelsPanel;
  engine::ObjectRef levelLockedPanel;
  std::vector<engine::ObjectRef> CameraclassGO;  // the menu's five panels, as GuiManagers holds them

  void onStarted() override;
  void onFrame() override;

  void nextv();
  void previousv();
  // The operations "Buy1" to "Buy19" buy dragon k; "select" and "select1" to "select19" choose it.
  void lvlselected();
  void closeBuyPanel();
  void watchfreeCash();
  void SelectionBack();
  void CarslectionBtn();

  // Dragon k (1 to 19) is owned when its key holds k; dragon 0 always is.
  bool owns(int dragon) const;

 private:
  void buy(int dragon);
  void choose(int dragon);
  void showButtonOfDisplayedDragon();
  void hideAll(const std::vector<engine::ObjectRef>& buttons);
};
