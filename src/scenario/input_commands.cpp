// Commands that drive the game as a player would, through the same input state a window fills:
//   input axis Horizontal|Vertical V     hold an axis at V (-1 to 1) until changed
//   input fire down|up, input boost down|up
//   input touch begin|move ID X Y, input touch end ID    a finger on the screen, in pixels
#include <algorithm>

#include "scenario/command.h"

namespace scenario {

void refreshAnyHeld(engine::InputState& input) {
  bool touching = false;
  for (const engine::Touch& t : input.touches)
    touching = touching || (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled);
  // An axis off centre is an arrow key (or WASD) held, as the window sees it.
  input.anyHeld =
      touching || input.fireHeld || input.boostHeld || input.horizontal != 0 || input.vertical != 0;
}

namespace {

constexpr int kMaxTouchId = 1000;

void axis(Command& c) {
  float v;
  if (c.size() != 4 || (c.word(2) != "Horizontal" && c.word(2) != "Vertical"))
    return c.malformed("usage: input axis Horizontal|Vertical V, with V from -1 to 1");
  if (!c.floatWord(3, v, -1, 1)) return;
  engine::InputState& input = c.engine().input();
  (c.word(2) == "Horizontal" ? input.horizontal : input.vertical) = v;
  refreshAnyHeld(input);
}

void button(Command& c, bool& held) {
  if (c.size() != 3 || (c.word(2) != "down" && c.word(2) != "up"))
    return c.malformed("usage: input " + c.word(1) + " down|up");
  held = c.word(2) == "down";
  refreshAnyHeld(c.engine().input());
}

void fire(Command& c) { button(c, c.engine().input().fireHeld); }
void boost(Command& c) { button(c, c.engine().input().boostHeld); }

void touch(Command& c) {
  const char* usage = "usage: input touch begin|move ID X Y, or input touch end ID";
  const std::string& phase = c.size() >= 3 ? c.word(2) : std::string();
  const bool ending = phase == "end";
  if ((ending && c.size() != 4) || (!ending && (c.size() != 6 || (phase != "begin" && phase != "move"))))
    return c.malformed(usage);
  int id;
  if (!c.intWord(3, id, 0, kMaxTouchId)) return;
  auto& touches = c.engine().input().touches;
  auto it = std::find_if(touches.begin(), touches.end(), [id](const engine::Touch& t) { return t.id == id; });
  if (ending) {
    if (it == touches.end()) return c.fail("no touch " + c.word(3) + " is down");
    it->phase = engine::TouchPhase::Ended;
    return refreshAnyHeld(c.engine().input());
  }
  float x, y;
  if (!c.floatWord(4, x, -100000, 100000) || !c.floatWord(5, y, -100000, 100000)) return;
  if (phase == "begin") {
    if (it != touches.end()) return c.fail("touch " + c.word(3) + " is already down");
    touches.push_back({id, {x, y}, engine::TouchPhase::Began});
    return refreshAnyHeld(c.engine().input());
  }
  if (it == touches.end()) return c.fail("no touch " + c.word(3) + " is down");
  it->position = {x, y};
  if (it->phase != engine::TouchPhase::Began) it->phase = engine::TouchPhase::Moved;
}

const bool registered = addCommands({
    {"input axis", axis},
    {"input fire", fire},
    {"input boost", boost},
    {"input touch", touch},
});

}  // namespace

}  // namespace scenario
