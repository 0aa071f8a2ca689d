// The engine log: information, warning and error lines, each tagged with its subsystem.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void info(std::string_view line) { write(LogLevel::Info, line); }
  static void warning(std::string_view line) { write(LogLevel::Warning, line); }
  static void error(std::string_view line) { write(LogLevel::Error, line); }
  static void write(LogLevel level, std::string_view line);

  // Every line written since start (or since clear), for the scenario runner's log checks.
  static const std::vector<std::string>& lines();
  static bool contains(std::string_view text);
  static void clear();
  // Lines go to standard error as well unless quiet (tests turn it on).
  static void setEcho(bool echo);
};

}  // namespace engine
