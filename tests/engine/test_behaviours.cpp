/*
 * Binds the names that scene JSON uses to the members of the test behaviours, and registers each
 * class so that scenes can create it by name.
 */
#include "test_behaviours.h"

// HookRecorder's text is not listed, so a scene cannot set it; only Say does.
void HookRecorder::describe(engine::ClassDescription<HookRecorder>& d) {
  d.field("label", &HookRecorder::label)
      .field("frames", &HookRecorder::frames)
      .field("value", &HookRecorder::value)
      .op("Ping", &HookRecorder::Ping)
      .op("Set", &HookRecorder::Set)
      .op("Say", &HookRecorder::Say);
}
KORVALEN_REGISTER(HookRecorder);

void FaultyBehaviour::describe(engine::ClassDescription<FaultyBehaviour>& d) {
  d.field("items", &FaultyBehaviour::items).field("index", &FaultyBehaviour::index);
}
KORVALEN_REGISTER(FaultyBehaviour);

void ComponentUser::describe(engine::ClassDescription<ComponentUser>& d) {
  d.field("label", &ComponentUser::label)
      .field("camera", &ComponentUser::camera)
      .field("rect", &ComponentUser::rect)
      .field("slider", &ComponentUser::slider);
}
KORVALEN_REGISTER(ComponentUser);
