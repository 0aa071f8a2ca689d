/*
 * Applies one `input` line to the InputState it is given, choosing a helper by the second word.
 * The state is written only after the line has passed its checks, so a refused line leaves it as
 * it was. Touches live in a list keyed by id: begin adds an entry, move and end need one that is
 * there, and end only marks the phase without removing the entry.
 */
#include "engine/scenario_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

bool number(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // strtof also reads `inf` and `nan`. A NaN would slip past the axis range test, since it is
  // neither below -1 nor above 1.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool touchId(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The bounds also refuse an overlong number, which strtol clamps to the limits of long.
  if (*end != '\0' || v < 0 || v > 1000) return false;
  out = static_cast<int>(v);
  return true;
}

bool button(const std::vector<std::string>& w, bool& held, std::string& error) {
  if (w.size() != 3 || (w[2] != "down" && w[2] != "up")) {
    error = "usage: input " + w[1] + " down|up";
    return false;
  }
  held = w[2] == "down";
  return true;
}

bool touch(InputState& input, const std::vector<std::string>& w, std::string& error) {
  const char* usage = "usage: input touch begin|move ID X Y, or input touch end ID";
  int id;
  if (w.size() < 4 || !touchId(w[3], id)) {
    error = usage;
    return false;
  }
  auto it =
      std::find_if(input.touches.begin(), input.touches.end(), [id](const Touch& t) { return t.id == id; });
  if (w[2] == "end") {
    if (w.size() != 4) {
      error = usage;
      return false;
    }
    if (it == input.touches.end()) {
      error = "no touch " + w[3] + " is down";
      return false;
    }
    it->phase = TouchPhase::Ended;
    return true;
  }
  float x, y;
  if ((w[2] != "begin" && w[2] != "move") || w.size() != 6 || !number(w[4], x) || !number(w[5], y)) {
    error = usage;
    return false;
  }
  if (w[2] == "begin") {
    if (it != input.touches.end()) {
      error = "touch " + w[3] + " is already down";
      return false;
    }
    input.touches.push_back({id, {x, y}, TouchPhase::Began});
    return true;
  }
  if (it == input.touches.end()) {
    error = "no touch " + w[3] + " is down";
    return false;
  }
  it->position = {x, y};
  // A touch moved before its Began phase has been replaced stays Began, so the start of the touch
  // is not lost; only its position changes.
  if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  return true;
}

}  // namespace

bool runInputCommand(InputState& input, const std::vector<std::string>& w, std::string& error) {
  if (w.size() < 2) {
    error = "usage: input axis|fire|boost|touch ...";
    return false;
  }
  if (w[1] == "axis") {
    float v;
    if (w.size() != 4 || (w[2] != "Horizontal" && w[2] != "Vertical") || !number(w[3], v) || v < -1 ||
        v > 1) {
      error = "usage: input axis Horizontal|Vertical V, with V from -1 to 1";
      return false;
    }
    (w[2] == "Horizontal" ? input.horizontal : input.vertical) = v;
    return true;
  }
  if (w[1] == "fire") return button(w, input.fireHeld, error);
  if (w[1] == "boost") return button(w, input.boostHeld, error);
  if (w[1] == "touch") return touch(input, w, error);
  error = "usage: input axis|fire|boost|touch ...";
  return false;
}

}  // namespace engine
