// Two behaviours the scenes still carry that do nothing in the game.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/behaviour.h"

namespace motion {

// A list of handlers called in the order they were added.
class Event {
 public:
  void add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  void invoke() const {
    for (const auto& h : handlers_) h();
  }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<std::function<void()>> handlers_;
};

}  // namespace motion

// Marks an object for the editor only.
class GizmoVisualizer : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(GizmoVisualizer)
};

class MComparer : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(MComparer)
 public:
  motion::Event React;  // empty from construction; nothing in the game raises it
};
