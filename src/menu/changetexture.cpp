/*
 * Puts dragon skins on renderers in two ways. The first type polls the store every frame and
 * writes the current dragon's skin to the material, so a new choice shows without a call from the
 * menu. Its numbered operations use the same applySkin, but in the two polled scenes the next
 * frame puts a valid stored dragon's skin back. The second type is a timer loop in which each of
 * two operations shows its texture and schedules the other by name.
 */
#include "menu/changetexture.h"

#include "engine/behaviour.h"
#include "state/keys.h"

namespace {
constexpr float kFirstBlink = 0.5f;
constexpr float kBlinkEvery = 1.5f;
}  // namespace

void changetexture::describe(engine::ClassDescription<changetexture>& d) {
  d.field("m_MainTexture", &changetexture::m_MainTexture)
      .field("m_Renderer", &changetexture::m_Renderer)
      .op("one", &changetexture::one)
      .op("two", &changetexture::two)
      .op("three", &changetexture::three)
      .op("four", &changetexture::four)
      .op("five", &changetexture::five)
      .op("six", &changetexture::six)
      .op("seven", &changetexture::seven)
      .op("eight", &changetexture::eight)
      .op("nine", &changetexture::nine)
      .op("ten", &changetexture::ten)
      .op("eleven", &changetexture::eleven)
      .op("twelve", &changetexture::twelve)
      .op("thirteen", &changetexture::thirteen)
      .op("forteen", &changetexture::forteen)
      .op("fifteen", &changetexture::fifteen)
      .op("sixteen", &changetexture::sixteen)
      .op("seventeen", &changetexture::seventeen)
      .op("eighteen", &changetexture::eighteen)
      .op("ninteen", &changetexture::ninteen)
      .op("twenty", &changetexture::twenty);
}

void changetexture::onStarted() {
  // Whatever reference was set before is dropped. Without a renderer on this object it stays
  // empty, and applySkin then does nothing.
  m_Renderer = {};
  if (object().component<engine::Renderer>()) m_Renderer.object = self();
  // "allfalse" is 10 from the start and 0 from each skin step on (the showroom raises it again when
  // it browses); nothing in the game reads it back.
  host().store().setInt(keys::allfalse, 10);
}

void changetexture::onFrame() {
  host().store().setInt(keys::allfalse, 0);
  const std::string& scene = host().currentScene();
  int dragon;
  // The showroom follows the dragon being browsed and the mission the one in use. In other scenes
  // the material keeps the texture it has.
  if (scene == "MainMenuFinal")
    dragon = host().store().getInt(keys::carselected);
  else if (scene == "GamePlay")
    dragon = host().store().getInt(keys::carselectednow);
  else
    return;
  if (dragon >= 0 && dragon < keys::kDragonCount) applySkin(dragon);
}

void changetexture::applySkin(int element) {
  engine::Renderer* r = m_Renderer.get();
  // The texture list can be shorter than the number of dragons: with 15 textures, dragon 15 leaves
  // the previous skin on.
  if (!r || element < 0 || element >= static_cast<int>(m_MainTexture.size())) return;
  // The shared material: every body drawn with it wears the skin. A renderer without one draws its
  // own material, which then plays that part.
  engine::Material* shared = r->shared();
  engine::Material& m = shared ? *shared : r->material;
  // The names are compared first because onFrame comes here every frame, and the text needs
  // writing only when the skin changes.
  if (m.mainTexture != m_MainTexture[element].name) m.mainTexture = m_MainTexture[element].name;
}

// The operations count from one and the elements from zero, so "seven" applies element 6.
void changetexture::one() { applySkin(0); }
void changetexture::two() { applySkin(1); }
void changetexture::three() { applySkin(2); }
void changetexture::four() { applySkin(3); }
void changetexture::five() { applySkin(4); }
void changetexture::six() { applySkin(5); }
void changetexture::seven() { applySkin(6); }
void changetexture::eight() { applySkin(7); }
void changetexture::nine() { applySkin(8); }
void changetexture::ten() { applySkin(9); }
void changetexture::eleven() { applySkin(10); }
void changetexture::twelve() { applySkin(11); }
void changetexture::thirteen() { applySkin(12); }
void changetexture::forteen() { applySkin(13); }
void changetexture::fifteen() { applySkin(14); }
void changetexture::sixteen() { applySkin(15); }
void changetexture::seventeen() { applySkin(16); }
void changetexture::eighteen() { applySkin(17); }
void changetexture::ninteen() { applySkin(18); }
void changetexture::twenty() { applySkin(19); }

// callLater gets "one" and "two" as text, so renaming an operation here means changing those
// strings too.
void changetextureColor::describe(engine::ClassDescription<changetextureColor>& d) {
  d.field("m_MainTexture", &changetextureColor::m_MainTexture)
      .field("m_Renderer", &changetextureColor::m_Renderer)
      .op("one", &changetextureColor::one)
      .op("two", &changetextureColor::two);
}

void changetextureColor::onStarted() {
  m_Renderer = {};
  if (object().component<engine::Renderer>()) m_Renderer.object = self();
  // The renderer keeps its own texture for the first 0.5 s. Element 0 then shows at 0.5 s, element
  // 1 at 2.0 s and element 0 again at 3.5 s.
  callLater("one", kFirstBlink);
}

void changetextureColor::show(int element) {
  engine::Renderer* r = m_Renderer.get();
  // With a single texture the second step changes nothing, and the loop goes on with element 0 on
  // show.
  if (!r || element >= static_cast<int>(m_MainTexture.size())) return;
  // The renderer's own material instance: only this renderer changes.
  r->instance().mainTexture = m_MainTexture[element].name;
}

void changetextureColor::one() {
  show(0);
  callLater("two", kBlinkEvery);
}

void changetextureColor::two() {
  show(1);
  callLater("one", kBlinkEvery);
}

KORVALEN_REGISTER(changetexture);
KORVALEN_REGISTER(changetextureColor);
