// The dragons' skins. `changetexture` on a dragon body shows, on its shared material (so every object
// drawn with that material), the skin of the dragon shown in the showroom in "MainMenuFinal" and of the
// dragon in use in "GamePlay". `changetextureColor` alternates one renderer's own texture between two.
#pragma once

#include <vector>

#include "engine/behaviour.h"

class changetexture : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(changetexture)
 public:
  std::vector<engine::TextureRef> m_MainTexture;  // element i: the skin of dragon i
  engine::Ref<engine::Renderer> m_Renderer;       // this object's renderer, taken when started

  void onStarted() override;
  void onFrame() override;

  void one();
  void two();
  void three();
  void four();
  void five();
  void six();
  void seven();
  void eight();
  void nine();
  void ten();
  void eleven();
  void twelve();
  void thirteen();
  void forteen();
  void fifteen();
  void sixteen();
  void seventeen();
  void eighteen();
  void ninteen();
  void twenty();

 private:
  void applySkin(int element);
};

class changetextureColor : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(changetextureColor)
 public:
  std::vector<engine::TextureRef> m_MainTexture;  // elements 0 and 1, shown in turn
  engine::Ref<engine::Renderer> m_Renderer;

  void onStarted() override;
  void one();
  void two();

 private:
  void show(int element);
};
