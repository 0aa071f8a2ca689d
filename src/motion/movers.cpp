/*
 * Runs four independent scene behaviours, each from its own start or frame callback. Two of them
 * act every frame on an object or animator that may be absent, and then do nothing. The truck does
 * its work once, at start.
 */
#include "motion/movers.h"

#include "engine/behaviour.h"
#include "engine/log.h"
#include "state/tags.h"

void CatMove::describe(engine::ClassDescription<CatMove>& d) {
  d.field("dirX", &CatMove::dirX).field("dirY", &CatMove::dirY).field("movespeed", &CatMove::movespeed);
}

void CatMove::onFrame() {
  const float dt = host().time().deltaTime;
  const auto& input = host().input();
  // With the axis at 1, movespeed 5 and dt 0.02, the step is 0.1 units.
  dirX = input.axis("Horizontal") * movespeed * dt;
  dirY = input.axis("Vertical") * movespeed * dt;
  const engine::Vec3 at = object().position();
  object().setPosition({at.x + dirX, at.y + dirY, 0.0f});
}

void cobow::describe(engine::ClassDescription<cobow>& d) { d.field("anim", &cobow::anim); }

void cobow::onStarted() { anim.object = self(); }

void cobow::onFrame() {
  if (auto* animator = anim.get()) animator->setFloat("Speed", 1.0f);
}

void arrowsss::describe(engine::ClassDescription<arrowsss>& d) { d.field("target", &arrowsss::target); }

void arrowsss::onFrame() {
  auto* finish = host().findWithTag(tags::Finish);
  target = finish ? finish->ref() : engine::ObjectRef{};
  // Without a finish the object keeps its last orientation.
  if (finish) object().lookAt(finish->position());
}

void MenuTruck::describe(engine::ClassDescription<MenuTruck>& d) {
  d.field("menuTruck", &MenuTruck::menuTruck);
}

void MenuTruck::onStarted() {
  // An unset reference is accepted silently; a name with no template is logged, and neither
  // reaches clone().
  if (!menuTruck) return;
  if (!host().hasTemplate(menuTruck.name)) {
    engine::Log::warning("motion: MenuTruck on '" + object().path() +
                         "': field menuTruck names no template '" + menuTruck.name + "'");
    return;
  }
  host().clone(menuTruck.name);
}

KORVALEN_REGISTER(CatMove);
KORVALEN_REGISTER(cobow);
KORVALEN_REGISTER(arrowsss);
KORVALEN_REGISTER(MenuTruck);
