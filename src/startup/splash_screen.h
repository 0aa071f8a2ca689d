// The logo splash: fades a picture in over the current camera, holds it (for a time, or until input is
// held) and fades it out, drawing in the overlay pass. It never loads a scene itself; with
// LoadNextLevelThenFadeOut it survives the load that the splash behaviours make and fades out over the
// next scene.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

class SplashScreen : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(SplashScreen)
 public:
  enum class SplashType : int { LoadNextLevelThenFadeOut = 0, FadeOutThenLoadNextLevel = 1 };
  enum class FadeStatus : int { Paused = 0, FadeIn = 1, FadeWaiting = 2, FadeOut = 3 };
  enum class LogoPositioning : int { Centered = 0, Stretched = 1 };

  int guiDepth = 0;
  std::string levelToLoad = "MainMenuScene";
  std::string splashLogo;  // a picture; nothing is drawn without one
  float fadeSpeed = 0.3f;
  float waitTime = 0.5f;
  bool waitForInput = false;
  bool startAutomatically = true;
  float timeFadingInFinished = 1.0f;
  SplashType splashType = SplashType::LoadNextLevelThenFadeOut;
  float alpha = 0.5f;
  LogoPositioning logoPositioning = LogoPositioning::Centered;

  void onStarted() override;
  void onFrame() override;
  void onOverlay() override;
  void onSceneLoaded(std::string_view sceneName) override;

  void StartSplash();

  FadeStatus fadeStatus() const { return status; }
  engine::Rect logoRect() const { return splashLogoPos; }

 private:
  FadeStatus status = FadeStatus::FadeIn;
  engine::ObjectRef oldCamGO;  // the main camera's object when the splash started (its camera: oldCam)
  engine::Rect splashLogoPos;
  bool loadingNextLevel = false;
};
