// The six-level selection screen: its level buttons open up to the stored "levels", and a level
// button shows the loading indicator and loads "level 1" to "level 6" four seconds later.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class lvlslct : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(lvlslct)
 public:
  int unlockedLevels = 0;  // copy of "levels"
  engine::ObjectRef loading;
  std::vector<engine::ObjectRef> LevelsToUnlock;  // element i: the button of level i + 1

  void onStarted() override;
  void onFrame() override;

  void selection1(int level);
  void selection2(int level);
  void selection3(int level);
  void selection4(int level);
  void selection5(int level);
  void selection6(int level);
  void Gameplay1();
  void Gameplay2();
  void Gameplay3();
  void Gameplay4();
  void Gameplay5();
  void Gameplay6();
  void backbtn();

 private:
  void unlockStep();
  void select(int level, const char* gameplayOperation);
};
