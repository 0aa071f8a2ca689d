/*
 * Checks texture changes on renderers at three levels: materials held in common or copied for one
 * renderer, a timed blink, and skins picked by number. Each test builds its own world without
 * physics and reads the result through shown(), the material a renderer displays once its own
 * copy, if it has one, has taken over from the shared one.
 */
#include <gtest/gtest.h>

#include "menu/changetexture.h"
#include "support/test_world.h"

using engine::SceneObject;
using testing_support::TestWorld;

namespace {

std::vector<engine::TextureRef> textures(std::initializer_list<const char*> names) {
  std::vector<engine::TextureRef> out;
  for (const char* n : names) out.push_back({n});
  return out;
}

TEST(Materials, SharedChangesShowEverywhereAndAnOwnCopyStandsAlone) {
  TestWorld w{{.physics = false}};
  engine::Renderer& a = w.object("A").addComponent<engine::Renderer>();
  engine::Renderer& b = w.object("B").addComponent<engine::Renderer>();
  a.sharedMaterial = b.sharedMaterial = "Skin";
  a.shared()->mainTexture = "skin03";
  EXPECT_EQ(b.shown().mainTexture, "skin03");
  // Asking for instance() gives this renderer its own copy, so "blink" stays off the other
  // renderer although both name "Skin".
  a.instance().mainTexture = "blink";
  EXPECT_EQ(a.shown().mainTexture, "blink");
  EXPECT_EQ(b.shown().mainTexture, "skin03");
  b.shared()->mainTexture = "skin04";
  EXPECT_EQ(a.shown().mainTexture, "blink");  // its own copy no longer follows the shared one
}

TEST(changetextureColor, BlinksBetweenTwoTexturesOnItsOwnRenderer) {
  TestWorld w{{.physics = false}};
  SceneObject& lamp = w.object("Lamp");
  lamp.addComponent<engine::Renderer>().sharedMaterial = "Glass";
  SceneObject& other = w.object("Other");
  other.addComponent<engine::Renderer>().sharedMaterial = "Glass";
  w.engine().sharedMaterial("Glass").mainTexture = "plain";
  auto& blink = w.add<changetextureColor>(lamp);
  // From the start at 0.05, "on" appears 0.5 s later (frame 10 ends at 0.55), then the texture
  // swaps every 1.5 s, or 30 frames: "off" in frame 40, "on" in frame 70.
  blink.m_MainTexture = textures({"on", "off"});
  // Frames of 0.05 s: frame n ends at time (n + 1) * 0.05; the blink starts in frame 0, at 0.05.
  const std::pair<int, const char*> at[] = {{9, "plain"}, {10, "on"},  {39, "on"},
                                            {40, "off"},  {69, "off"}, {70, "on"}};
  int frame = 0;
  // The frame counter carries over between entries, so each pair checks the last frame before a
  // swap and then the swap itself.
  for (auto [until, texture] : at) {
    for (; frame <= until; ++frame) w.frames(1, 0.05f);
    EXPECT_EQ(lamp.component<engine::Renderer>()->shown().mainTexture, texture) << "after frame " << until;
  }
  EXPECT_EQ(other.component<engine::Renderer>()->shown().mainTexture, "plain");
}

TEST(changetexture, ElsewhereThanTheTwoScenesTheSkinIsLeftAlone) {
  TestWorld w{{.physics = false}};
  SceneObject& body = w.object("Body");
  body.addComponent<engine::Renderer>().material.mainTexture = "mine";
  auto& skins = w.add<changetexture>(body);
  skins.m_MainTexture = textures({"s0", "s1", "s2"});
  w.frames(2);
  EXPECT_EQ(body.component<engine::Renderer>()->shown().mainTexture, "mine");
  // The numbered methods count from one: three() takes element 2, "s2".
  skins.three();
  EXPECT_EQ(body.component<engine::Renderer>()->shown().mainTexture, "s2");
  skins.twenty();  // no element 19: nothing changes
  EXPECT_EQ(body.component<engine::Renderer>()->shown().mainTexture, "s2");
}

}  // namespace
