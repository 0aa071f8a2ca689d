/*
 * Starts a demo by asking the host for it and then using the menu controller's own level start,
 * with its click, panels and adverts.
 */
#include "menu/menu_demo_button.h"

#include "engine/log.h"
#include "menu/gui_managers.h"

void MenuDemoButton::describe(engine::ClassDescription<MenuDemoButton>& d) {
  d.field("menu", &MenuDemoButton::menu).op("startDemo", &MenuDemoButton::startDemo);
}

void MenuDemoButton::startDemo() {
  engine::SceneObject* owner = menu.get();
  GuiManagers* controller = owner ? owner->behaviour<GuiManagers>() : nullptr;
  // Tested before anything is requested, so a missing controller leaves the menu as it was.
  if (!controller) {
    engine::Log::warning("menu: the DEMO button's 'menu' object carries no GuiManagers; no demo started");
    return;
  }
  host().system().startDemo();
  controller->lvlSelection(kDemoLevel);
}

KORVALEN_REGISTER(MenuDemoButton);
