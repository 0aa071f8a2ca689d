/*
 * Formats seconds as a clock text and derives a font size from the shorter side of the screen.
 */
#include "menu/timer_format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/behaviour.h"

std::string TimerFormat::FormatTime(int time) {
  const long long t = time;
  // The second remainder drops whole hours: 7384 s is 123 minutes, which leaves 3, and 4 seconds,
  // so "03:04".
  const long long minutes = (t / 60) % 60;
  const long long seconds = t % 60;
  // Each part is two digits at least, after its own sign: -65 gives "-01:-05".
  auto part = [](long long v, char(&out)[24]) {
    std::snprintf(out, sizeof out, "%s%02lld", v < 0 ? "-" : "", std::llabs(v));
  };
  char m[24], s[24];
  part(minutes, m);
  part(seconds, s);
  return std::string(m) + ":" + s;
}

int TimerFormat::getFontSize(int size) {
  engine::Host* host = engine::Host::currentOrNull();
  // Without a current host there is no screen to measure, and the size is 0.
  return host ? getFontSize(*host, size) : 0;
}

int TimerFormat::getFontSize(engine::Host& host, int size) {
  if (size <= 0) return 0;
  const engine::SystemServices& system = host.system();
  // A 1920 x 1080 screen and a size of 20 give 54.
  return std::min(system.screenWidth, system.screenHeight) / size;
}
