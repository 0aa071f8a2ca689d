/*
 * Steps a splash screen through its fade frame by frame and checks its status, its opacity and
 * what reaches the overlay. The fade-in starts at an alpha of 0.5 and gains 0.3 in 60 frames,
 * about 0.005 a frame, and the frame counts in the tests follow from that. After it come a wait,
 * ended by time or by input, and the fade-out. The last test covers splashh, a separate behaviour
 * that resets a stored choice and then loads the menu.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "startup/scene_switches.h"
#include "startup/splash_screen.h"
#include "state/keys.h"
#include "support/test_world.h"

using engine::SceneObject;
using Status = SplashScreen::FadeStatus;
using testing_support::TestWorld;

namespace {

constexpr const char* kLogo = "logo";  // 512 x 256 in the shipped assets

// A world with a main camera and a logo object carrying the splash. Both pointers refer to objects
// the world can destroy, so they must not be used once the splash has removed them.
struct Splash {
  TestWorld w{{.physics = false}};
  SceneObject* camera = nullptr;
  SplashScreen* splash = nullptr;

  explicit Splash(void (*setUp)(SplashScreen&) = nullptr) {
    camera = &w.object("Camera");
    camera->addComponent<engine::Camera>().main = true;
    SceneObject& logo = w.object("Logo");
    splash = &w.add<SplashScreen>(logo);
    splash->splashLogo = kLogo;
    // Runs before the first frame, so the splash starts with the changed fields already in place.
    if (setUp) setUp(*splash);
  }
  // Returns -1 when the logo has not been drawn, which a test can tell from a logo drawn fully
  // transparent at 0.
  float drawnAlpha() {
    const engine::OverlayDraw* d = w.engine().overlay().latest(kLogo);
    return d ? d->color.a : -1;
  }
};

TEST(SplashScreen, LogoRectangleCentredOrStretched) {
  struct Case {
    int width, height;
    SplashScreen::LogoPositioning positioning;
    engine::Rect rect;
  };
  // Centred means half the space left over: (1280 - 512) / 2 = 384 and (720 - 256) / 2 = 232. On a
  // screen smaller than the logo the same sum goes negative, (400 - 512) / 2 = -56, and the edges
  // are cut off.
  const Case cases[] = {
      {1280, 720, SplashScreen::LogoPositioning::Centered, {384, 232, 512, 256}},
      {400, 200, SplashScreen::LogoPositioning::Centered, {-56, -28, 512, 256}},  // cut off
      {400, 200, SplashScreen::LogoPositioning::Stretched, {0, 0, 400, 200}},
  };
  for (const Case& c : cases) {
    Splash s;
    s.w.engine().system().screenWidth = c.width;
    s.w.engine().system().screenHeight = c.height;
    s.splash->logoPositioning = c.positioning;
    s.w.frames(1);
    const engine::Rect r = s.splash->logoRect();
    EXPECT_FLOAT_EQ(r.x, c.rect.x) << c.width;
    EXPECT_FLOAT_EQ(r.y, c.rect.y) << c.width;
    EXPECT_FLOAT_EQ(r.width, c.rect.width) << c.width;
    EXPECT_FLOAT_EQ(r.height, c.rect.height) << c.width;
  }
}

TEST(SplashScreen, WithoutALogoNothingIsDrawnAndTheFadeInNeverEnds) {
  Splash s([](SplashScreen& sp) { sp.splashLogo.clear(); });
  s.w.frames(300);
  EXPECT_EQ(s.w.engine().overlay().drawCount(), 0u);
  EXPECT_EQ(s.splash->fadeStatus(), Status::FadeIn);
  // 300 frames add about 1.5 to the initial 0.5. Alpha is not held at 1 here, as the status never
  // leaves FadeIn.
  EXPECT_GT(s.splash->alpha, 1.9f);
}

TEST(SplashScreen, OverlayDepthAndClampedOpacity) {
  Splash s([](SplashScreen& sp) {
    sp.guiDepth = -3;
    // Far above 1, so a single frame both ends the fade-in and shows that alpha is brought back to
    // 1.
    sp.alpha = 7;
  });
  s.w.frames(1);
  const engine::OverlayDraw* d = s.w.engine().overlay().latest(kLogo);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->depth, -3);
  EXPECT_FLOAT_EQ(d->color.a, 1.0f);
  EXPECT_EQ(s.splash->fadeStatus(), Status::FadeWaiting);
  EXPECT_FLOAT_EQ(s.splash->alpha, 1.0f);
  EXPECT_FLOAT_EQ(s.camera->component<engine::Camera>()->depth, -1000);
}

TEST(SplashScreen, WaitingForInputIgnoresTheWaitTime) {
  Splash s([](SplashScreen& sp) {
    sp.waitForInput = true;
    sp.alpha = 0.99f;
  });
  // From 0.99 the fade-in needs about two frames, so five are enough to reach the wait.
  s.w.frames(5);
  ASSERT_EQ(s.splash->fadeStatus(), Status::FadeWaiting);
  s.w.frames(120);
  EXPECT_EQ(s.splash->fadeStatus(), Status::FadeWaiting);
  s.w.engine().input().anyHeld = true;
  s.w.frames(1);
  EXPECT_EQ(s.splash->fadeStatus(), Status::FadeOut);
}

TEST(SplashScreen, AKeyAlreadyHeldWhenTheFadeInEndsStartsTheFadeOutNextFrame) {
  Splash s([](SplashScreen& sp) {
    sp.waitForInput = true;
    sp.alpha = 0.999f;
  });
  s.w.engine().input().anyHeld = true;
  s.w.frames(1);  // alpha passes 1 in this frame's overlay pass
  EXPECT_EQ(s.splash->fadeStatus(), Status::FadeWaiting);
  s.w.frames(1);
  // The wait only began in the previous frame's overlay pass, so the held key is first acted on
  // here.
  EXPECT_EQ(s.splash->fadeStatus(), Status::FadeOut);
}

TEST(SplashScreen, APausedSplashWaitsForStartSplash) {
  Splash s([](SplashScreen& sp) { sp.startAutomatically = false; });
  s.w.frames(30);
  EXPECT_EQ(s.splash->fadeStatus(), Status::Paused);
  // Alpha has not moved in 30 frames; the 0.8 below is therefore 0.5 plus 60 frames of fading
  // after StartSplash.
  EXPECT_FLOAT_EQ(s.splash->alpha, 0.5f);
  s.splash->StartSplash();
  s.w.frames(60);
  EXPECT_NEAR(s.drawnAlpha(), 0.8f, 0.01f);
}

TEST(SplashScreen, FadeOutToBelowZeroRemovesTheSplashAndTheOldCameraOnlyInTheFirstMode) {
  for (const auto type : {SplashScreen::SplashType::LoadNextLevelThenFadeOut,
                          SplashScreen::SplashType::FadeOutThenLoadNextLevel}) {
    Splash s;
    s.splash->splashType = type;
    s.w.frames(60 * 5);
    const bool first = type == SplashScreen::SplashType::LoadNextLevelThenFadeOut;
    EXPECT_EQ(s.w.engine().findByPath("Camera") == nullptr, first);
    EXPECT_EQ(s.w.engine().findBehaviours<SplashScreen>().empty(), first);
    // In the first mode the splash is already destroyed, so its pointer may be read only in the
    // second. There alpha goes on falling below zero while the drawn opacity stays at 0.
    if (!first) {
      EXPECT_EQ(s.splash->fadeStatus(), Status::FadeOut);
      EXPECT_LT(s.splash->alpha, -0.5f);
      EXPECT_FLOAT_EQ(s.drawnAlpha(), 0.0f);
    }
  }
}

TEST(SplashScreen, AnEmptySceneToLoadIsWarnedAboutAndTheSplashRunsOn) {
  Splash s([](SplashScreen& sp) { sp.levelToLoad.clear(); });
  s.w.frames(60);
  EXPECT_TRUE(engine::Log::contains("Invalid levelToLoad value."));
  // The same 0.8 as a normal fade-in after 60 frames, so the warning does not hold the fade up.
  EXPECT_NEAR(s.drawnAlpha(), 0.8f, 0.01f);
}

TEST(splashh, ResetsTheShowroomAtOnceAndLoadsTheMenuAfterThreeSeconds) {
  TestWorld w{{.physics = false}};
  w.store().setInt(keys::carselected, 7);
  w.add<splashh>(w.object("Splash"));
  w.frames(1);
  EXPECT_EQ(w.store().getInt(keys::carselected), 0);
  // With the frame above this makes 180, three seconds at 60 frames a second, and the menu must
  // not be loaded yet; the two frames that follow are the leeway for it to appear.
  w.frames(179);
  EXPECT_EQ(w.engine().currentScene(), "");
  w.frames(2);
  EXPECT_EQ(w.engine().currentScene(), "MainMenuFinal");
}

}  // namespace
