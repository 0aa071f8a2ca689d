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
  void Buy1();
  void Buy2();
  void Buy3();
  void Buy4();
  void Buy5();
  void Buy6();
  void Buy7();
  void Buy8();
  void Buy9();
  void Buy10();
  void Buy11();
  void Buy12();
  void Buy13();
  void Buy14();
  void Buy15();
  void Buy16();
  void Buy17();
  void Buy18();
  void Buy19();
  void select();
  void select1();
  void select2();
  void select3();
  void select4();
  void select5();
  void select6();
  void select7();
  void select8();
  void select9();
  void select10();
  void select11();
  void select12();
  void select13();
  void select14();
  void select15();
  void select16();
  void select17();
  void select18();
  void select19();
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
