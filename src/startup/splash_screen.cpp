/*
 * Runs a logo fade as a small state machine: status says which phase is on and alpha how far the
 * fade has got. onStarted places the logo and remembers the main camera, onFrame moves alpha and
 * ends the wait, and onOverlay draws and then acts once alpha has passed 1 or 0. The end of the
 * fade-in and the splash's own removal therefore happen in the overlay pass. For
 * LoadNextLevelThenFadeOut, splash and camera outlive a scene load, after which onSceneLoaded
 * adjusts the old camera.
 */
#include "startup/splash_screen.h"

#include <algorithm>

#include "engine/behaviour.h"

void SplashScreen::describe(engine::ClassDescription<SplashScreen>& d) {
  d.field("guiDepth", &SplashScreen::guiDepth)
      .field("levelToLoad", &SplashScreen::levelToLoad)
      .field("splashLogo", &SplashScreen::splashLogo)
      .field("fadeSpeed", &SplashScreen::fadeSpeed)
      .field("waitTime", &SplashScreen::waitTime)
      .field("waitForInput", &SplashScreen::waitForInput)
      .field("startAutomatically", &SplashScreen::startAutomatically)
      .field("timeFadingInFinished", &SplashScreen::timeFadingInFinished)
      .enumField("splashType", &SplashScreen::splashType,
                 {"LoadNextLevelThenFadeOut", "FadeOutThenLoadNextLevel"})
      .field("alpha", &SplashScreen::alpha)
      .enumField("status", &SplashScreen::status, {"Paused", "FadeIn", "FadeWaiting", "FadeOut"})
      .enumField("logoPositioning", &SplashScreen::logoPositioning, {"Centered", "Stretched"})
      .field("loadingNextLevel", &SplashScreen::loadingNextLevel)
      .op("StartSplash", &SplashScreen::StartSplash);
}

void SplashScreen::onStarted() {
  status = startAutomatically ? FadeStatus::FadeIn : FadeStatus::Paused;
  engine::SceneObject* camera = host().mainCamera();
  oldCamGO = camera ? camera->ref() : engine::ObjectRef{};

  const auto width = static_cast<float>(host().system().screenWidth);
  const auto height = static_cast<float>(host().system().screenHeight);
  if (logoPositioning == LogoPositioning::Stretched) {
    splashLogoPos = {0, 0, width, height};
  } else {
    int w = 0, h = 0;
    if (!splashLogo.empty() && !host().pictureSize(splashLogo, w, h))
      engine::Log::warning("splash: no picture '" + splashLogo + "' (textures/" + splashLogo +
                           ".png) to take the logo's size from, on object '" + object().path() + "'");
    // On a 1920 by 1080 screen, a 512 by 256 logo gets its top left corner at 704, 412. With no
    // logo set, the size stays 0 by 0.
    splashLogoPos = {width * 0.5f - w * 0.5f, height * 0.5f - h * 0.5f, static_cast<float>(w),
                     static_cast<float>(h)};
  }

  if (splashType == SplashType::LoadNextLevelThenFadeOut) {
    // The fade-out has to go on over the next scene, so both the splash and the camera it started
    // with must survive the load.
    host().keepAcrossLoads(object());
    if (auto* cam = oldCamGO.get()) host().keepAcrossLoads(*cam);
  }
  if (host().buildListSize() < 2 || levelToLoad.empty()) engine::Log::warning("Invalid levelToLoad value.");
}

void SplashScreen::onFrame() {
  const float dt = host().time().deltaTime;
  switch (status) {
    case FadeStatus::FadeIn:
      alpha += fadeSpeed * dt;
      break;
    case FadeStatus::FadeOut:
      // Fades out twice as fast as in: at a fadeSpeed of 0.3, alpha gains 0.3 a second and loses
      // 0.6.
      alpha += fadeSpeed * dt * -2.0f;
      break;
    case FadeStatus::FadeWaiting:
      if (waitForInput) {
        // Tests for input being held, not newly pressed, so a key already down when the wait
        // begins ends it at once.
        if (host().input().anyHeld) status = FadeStatus::FadeOut;
      } else if (host().time().time >= static_cast<double>(timeFadingInFinished) + waitTime) {
        status = FadeStatus::FadeOut;
      }
      break;
    case FadeStatus::Paused:
      break;
  }
}

void SplashScreen::onOverlay() {
  engine::Overlay& overlay = host().overlay();
  overlay.setDepth(guiDepth);
  if (splashLogo.empty()) return;
  engine::Color c = overlay.color();
  // Only the drawn colour is clamped; alpha itself must be able to pass 1 and 0, since the tests
  // below depend on it.
  c.a = std::clamp(alpha, 0.0f, 1.0f);
  overlay.setColor(c);
  overlay.drawPicture(splashLogoPos, splashLogo);

  if (alpha > 1.0f) {
    status = FadeStatus::FadeWaiting;
    timeFadingInFinished = static_cast<float>(host().time().time);
    // Back to exactly 1, so the test above does not succeed again during the wait. Otherwise each
    // overlay pass would renew timeFadingInFinished and the timed wait would keep starting over.
    alpha = 1.0f;
    if (splashType == SplashType::LoadNextLevelThenFadeOut) {
      // Any camera of the next scene then draws over the old one.
      if (auto* cam = oldCamGO.get(); cam && cam->component<engine::Camera>())
        cam->component<engine::Camera>()->depth = -1000;
      loadingNextLevel = true;
    }
  }
  if (alpha < 0.0f && splashType != SplashType::FadeOutThenLoadNextLevel) {
    host().destroy(oldCamGO);
    host().destroyBehaviour(*this);
  }
}

// Loads that come before the logo has reached full strength are ignored, because loadingNextLevel
// is set only then.
void SplashScreen::onSceneLoaded(std::string_view) {
  if (!loadingNextLevel) return;
  // The old camera stops competing with the new scene's camera for sound and for the overlay.
  if (auto* cam = oldCamGO.get(); cam && cam->component<engine::Camera>()) {
    cam->component<engine::Camera>()->audioListener = false;
    cam->component<engine::Camera>()->overlayLayer = false;
  }
}

void SplashScreen::StartSplash() { status = FadeStatus::FadeIn; }

KORVALEN_REGISTER(SplashScreen);
