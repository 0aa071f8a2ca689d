#include "menu/gui_managers.h"

void GuiManagers::describe(engine::ClassDescription<GuiManagers>& d) {
  d.staticField("lvlNumber", &lvlNumber);
}

KORVALEN_REGISTER(GuiManagers);
