// Small scene pieces that move, point or animate: the plane mover, the bow, the finish arrow and the
// menu truck.
#pragma once

#include "engine/behaviour.h"
#include "engine/class_info.h"
#include "engine/components.h"

// Moves in the x-y plane with the "Horizontal" and "Vertical" axes, pinned to z 0.
class CatMove : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(CatMove)
 public:
  float dirX = 0.0f;  // this frame's displacement
  float dirY = 0.0f;
  float movespeed = 5.0f;  // units per second

  void onFrame() override;
};

// Keeps its animator's "Speed" parameter at 1.
class cobow : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(cobow)
 public:
  engine::Ref<engine::Animator> anim;  // this object's animator, looked up when started

  void onStarted() override;
  void onFrame() override;
};

// Points its object at the finish, when there is one.
class arrowsss : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(arrowsss)
 public:
  engine::ObjectRef target;  // the object tagged "Finish", looked up every frame

  void onFrame() override;
};

// Puts one truck into the menu scene where the template itself stands.
class MenuTruck : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(MenuTruck)
 public:
  engine::TemplateRef menuTruck;

  void onStarted() override;
};
