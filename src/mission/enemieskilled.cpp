#include "mission/enemieskilled.h"

#include <cstdio>

#include "engine/behaviour.h"
#include "state/keys.h"

namespace {

// One tally line: hidden (its label left as it was) once the count is 0 or less, else the prefix and
// the count. The text is composed on the stack and written only when it changes, so a steady frame
// allocates nothing.
void showLine(engine::ProgressStore& store, const char* key, const char* prefix, engine::Label* label,
              const std::vector<engine::ObjectRef>& holders, size_t line) {
  const int count = store.getInt(key);
  if (count <= 0) {
    // A scene with fewer holders than lines is a fault, reported like any other index error.
    if (auto* holder = holders.at(line).get()) holder->setActive(false);
    return;
  }
  if (!label) return;
  char text[48];
  std::snprintf(text, sizeof text, "%s%d", prefix, count);
  if (label->text != text) label->text = text;
}

}  // namespace

void enemieskilled::describe(engine::ClassDescription<enemieskilled>& d) {
  d.field("vehicles", &enemieskilled::vehicles)
      .field("helies", &enemieskilled::helies)
      .field("boats", &enemieskilled::boats)
      .field("threebgs", &enemieskilled::threebgs);
}

void enemieskilled::onFrame() {
  auto& store = host().store();
  showLine(store, keys::vehicles, "Vehicle : ", vehicles.get(), threebgs, 0);
  showLine(store, keys::helis, "Heli : ", helies.get(), threebgs, 1);
  showLine(store, keys::ships, "Boat : ", boats.get(), threebgs, 2);
}

KORVALEN_REGISTER(enemieskilled);
