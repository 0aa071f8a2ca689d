// Fails the mission when the object carrying it collides with the road: the crash camera comes on,
// an explosion is spawned at the crash, and three explosions sound 2 s apart.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"

class detectfailed : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(detectfailed)
 public:
  engine::TemplateRef explosionPrefab;  // spawned at the crash
  engine::ObjectRef camerobj;           // the crash camera, off until the crash
  engine::ObjectRef car;                // places the explosion
  bool onetime = true;                  // the crash has not happened yet

  void onStarted() override;
  void onCollisionContact(engine::SceneObject& other) override;

  void explos();
  void explose();
};
