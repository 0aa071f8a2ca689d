#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::vector<std::string>& store() {
  static std::vector<std::string> lines;
  return lines;
}
bool g_echo = true;
// Start-up work on helper threads (opening the sound device) may log while the game thread does.
std::mutex g_writeMutex;
}  // namespace

void Log::write(LogLevel level, std::string_view line) {
  const char* prefix = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  std::string text;
  text.reserve(line.size() + 10);
  text.append(prefix).append(": ").append(line);
  std::lock_guard<std::mutex> lock(g_writeMutex);
  if (g_echo) std::fprintf(stderr, "%s\n", text.c_str());
  // A long session that keeps logging keeps only its most recent lines.
  auto& lines = store();
  if (lines.size() >= 100000) lines.erase(lines.begin(), lines.begin() + 50000);
  lines.push_back(std::move(text));
}

const std::vector<std::string>& Log::lines() { return store(); }

bool Log::contains(std::string_view text) {
  for (const auto& l : store())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void Log::clear() { store().clear(); }
void Log::setEcho(bool echo) { g_echo = echo; }

}  // namespace engine
