// The game's one sound-effect player: the first instance survives every scene load and every other
// screen plays its clicks, explosions and jingles through Instance().
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"
#include "engine/components.h"

class Bgsoundscript : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Bgsoundscript)
 public:
  engine::ClipRef impact;
  engine::ClipRef completedsound;
  engine::ClipRef failedsound;
  engine::ClipRef explusionsoundshort;
  engine::ClipRef collisionsoundfruits;
  engine::ClipRef explusionsound;
  engine::ClipRef painsmall;
  engine::Ref<engine::AudioSource> audioSource;  // the audio source of this object, taken when created

  ~Bgsoundscript() override;

  // The surviving instance, or nullptr before the first one is created.
  static Bgsoundscript* Instance();

  void onCreated() override;

  void clicksoundplay();
  void completedsoundplayed();
  void failedsoundplayed();
  void explusionsoundplay();
  void explusionsoundshortplay();
  void painsmallplay();
  void collisionsoundfruitsplay();

 private:
  void playOnce(const engine::ClipRef& clip);
  static Bgsoundscript* instance;
};
