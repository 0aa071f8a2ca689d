// Text formats for clocks and font sizes.
#pragma once

#include <string>

namespace engine {
class Host;
}

class TimerFormat {
 public:
  // The minutes and seconds of a span of `time` seconds, two digits each at least ("01:05"); hours and
  // days are dropped (3725 s gives "02:05"); a negative span signs each part ("-01:-05").
  static std::string FormatTime(int time);
  // The smaller of the screen's width and height in pixels divided by `size`, remainder dropped; a size
  // of 0 or less gives 0.
  static int getFontSize(int size);
  static int getFontSize(engine::Host& host, int size);
};
