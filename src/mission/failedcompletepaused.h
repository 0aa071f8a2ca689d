// The mission's outcome and pause controller: arms the win test 5 s into the mission, raises the
// success or the failure screen once, pays the success cash and unlocks the next level for the
// dragon in use, serves the buttons of the pause, success and failure panels, and places the
// gameplay adverts (banners over the panels, an interstitial 26 frames after each one).
#pragma once

#include "engine/behaviour.h"

class failedcompletepaused : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(failedcompletepaused)
 public:
  bool ONETIME = false;             // an end screen has been raised
  bool isgameover = true;           // the success cash is still to be paid
  bool latecall = false;            // the win test is armed
  engine::ObjectRef failed;         // the failure panel
  engine::ObjectRef completed;      // the success panel
  engine::ObjectRef paused;         // the pause panel
  engine::ObjectRef failedtext;     // the failure caption, shown before the panel
  engine::ObjectRef completedtext;  // the success caption, shown before the panel

  void onStarted() override;
  // Leaving the game (or the Back key) pauses the mission as the pause button does, unless the pause
  // panel or an end screen is already up.
  void onApplicationPause() override;
  // The step of every frame: the win test, then the outcome checks.
  void frameStep();

  // Called by name after a delay.
  void lc();
  void cpanels();
  void fpanels();

  void compledpanel();
  void failedpanel();

  // Buttons.
  void pausedFN();
  void resumeFn();
  void restartFn();
  void menuFn();
  void nextFn();
  void skipFn();
  void watchfreeCash();

 private:
  // Runs frameStep once a frame after every behaviour's per-frame hook, so that a kill and a death in
  // the same frame are both seen, whichever of the two behaviours ran first.
  engine::Sequence everyFrame();
  // The two interstitial sequences behave alike: 26 frame waits, then the interstitial.
  engine::Sequence failedads();
  engine::Sequence completads();
  engine::Sequence interstitialAfterFrames(const char* after);
};
