// The main menu controller of "MainMenuFinal": its five panels (main, level grid, exit, loading,
// showroom) and the moves between them, the level grid of the dragon in use, the start of a mission
// from a level button, the menu's sound switch, the Back key, sharing, rating and quitting.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "state/process_state.h"

class GuiManagers : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(GuiManagers)
 public:
  // Panels by index: 0 main, 1 level grid, 2 exit, 3 loading, 4 showroom.
  std::vector<engine::ObjectRef> Guipanels;
  // The level number chosen in the menu; 0 until the first level button of a run is pressed. It lives
  // with the game's other class-wide values in state/process_state.h, for the whole run.
  static inline int& lvlNumber = state::processState().lvlNumber;
  engine::ObjectRef Sound_On;
  engine::ObjectRef Sound_Off;
  engine::ObjectRef levelsPanel;       // child i holds the button of level i + 1
  engine::ObjectRef levelLockedPanel;  // child i covers level button i
  engine::ObjectRef Allplayers;

  void onCreated() override;
  void onStarted() override;
  void onFrame() override;

  void GuiButtons(std::string btn);
  void lvlSelection(int lvl);
  void watchvideo();
  void backfromLevel();
  void Openlinks(std::string btn);
  void SoundOn();
  void SoundOff();
  void sceneload();
  void failedads();

  // The title handed to the share sheet with the store page address.
  static constexpr const char* kShareTitle = "Korvalen : ";
  // The setting that holds the game's store page address.
  static constexpr const char* kStorePageSetting = "storePageUrl";

 private:
  engine::Sequence sceneloadSteps();
  engine::Sequence failedadsSteps();
  void soundStateStep();
  void backKeyStep();
};
