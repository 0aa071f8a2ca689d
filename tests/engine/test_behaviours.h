// Small behaviours that record what the engine did to them.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"

// Appends each hook it receives to a shared journal.
class HookRecorder : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(HookRecorder)
 public:
  std::string label;
  int frames = 0;
  int value = 0;
  std::string text;
  static inline std::vector<std::string> journal;

  void onCreated() override { journal.push_back(label + ":created"); }
  void onStarted() override { journal.push_back(label + ":started"); }
  void onFrame() override { ++frames; }
  void onTriggerContact(engine::SceneObject& other) override {
    journal.push_back(label + ":trigger:" + other.tag());
  }
  void Ping() { journal.push_back(label + ":ping"); }
  void Set(int v) { value = v; }
  void Say(std::string s) { text = std::move(s); }
};

// Faults in its per-frame hook when asked to: an index past the end of an array field.
class FaultyBehaviour : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(FaultyBehaviour)
 public:
  std::vector<engine::ObjectRef> items;
  int index = 5;
  int reached = 0;
  void onFrame() override {
    (void)items.at(static_cast<size_t>(index));
    ++reached;
  }
};

// Holds references to engine components on other objects, as behaviours' scene fields do.
class ComponentUser : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(ComponentUser)
 public:
  engine::Ref<engine::Label> label;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::UiRect> rect;
  engine::Ref<engine::Slider> slider;
};
