// Commands that drive the game as a player would, through the same input state a window fills:
//   input axis Horizontal|Vertical V     hold an axis at V (-1 to 1) until changed
//   input fire down|up, input boost down|up
//   input touch begin|move ID X Y, input touch end ID    a finger on the screen, in pixels
//   input key NAME down|up               a desktop key held or let go, as the window maps it
#include <algorithm>
#include <iterator>

#include "scenario/command.h"
#include "scenario/scenario_runner.h"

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

// The desktop keys a scenario can hold, and what each does while held, as the window maps them:
// arrows and WASD are the axes, Space and Ctrl fire, Shift boosts; Escape and Back go down once.
enum KeyRole { SteerLeft, SteerRight, Climb, Dive, Fire, Boost, BackKey };
struct NamedKey {
  const char* name;
  KeyRole role;
};
constexpr NamedKey kKeys[] = {
    {"left", SteerLeft}, {"a", SteerLeft},    {"right", SteerRight}, {"d", SteerRight}, {"up", Climb},
    {"w", Climb},        {"down", Dive},      {"s", Dive},           {"space", Fire},   {"ctrl", Fire},
    {"shift", Boost},    {"escape", BackKey}, {"back", BackKey}};

bool roleHeld(unsigned held, KeyRole role) {
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (kKeys[i].role == role && (held & (1u << i))) return true;
  return false;
}

void key(Command& c) {
  if (c.size() != 4 || (c.word(3) != "down" && c.word(3) != "up"))
    return c.malformed("usage: input key NAME down|up");
  size_t index = std::size(kKeys);
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (c.word(2) == kKeys[i].name) index = i;
  if (index == std::size(kKeys)) {
    std::string names;
    for (const NamedKey& k : kKeys) names += std::string(names.empty() ? "" : ", ") + k.name;
    return c.malformed("unknown key '" + c.word(2) + "' (known: " + names + ")");
  }
  unsigned& held = c.runner().heldKeys();
  const unsigned bit = 1u << index;
  const bool down = c.word(3) == "down";
  const bool wentDown = down && !(held & bit);
  held = down ? held | bit : held & ~bit;
  engine::Engine& e = c.engine();
  if (kKeys[index].role == BackKey) {
    // Like the window, a held Escape goes down once and does not repeat.
    if (wentDown)
      e.post([&e] {
        e.input().keyDown[static_cast<int>(engine::Key::Escape)] = true;
        e.input().keyDown[static_cast<int>(engine::Key::Back)] = true;
      });
    return;
  }
  engine::InputState& input = e.input();
  input.horizontal = (roleHeld(held, SteerRight) ? 1.0f : 0.0f) - (roleHeld(held, SteerLeft) ? 1.0f : 0.0f);
  input.vertical = (roleHeld(held, Climb) ? 1.0f : 0.0f) - (roleHeld(held, Dive) ? 1.0f : 0.0f);
  input.fireHeld = roleHeld(held, Fire);
  input.boostHeld = roleHeld(held, Boost);
  refreshAnyHeld(input);
}

const bool registered = addCommands({
    {"input key", key},
    {"input axis", axis},
    {"input fire", fire},
    {"input boost", boost},
    {"input touch", touch},
});

}  // namespace

}  // namespace scenario
