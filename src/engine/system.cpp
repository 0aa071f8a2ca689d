/*
 * Records requests to the system, logs them, and forwards links and shares to a hook when one is
 * set. Quit and demo requests only raise flags for the host to poll.
 */
#include "engine/system.h"

#include "engine/log.h"

namespace engine {

bool SystemServices::isHttpsAddress(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  // Requiring more than the scheme guarantees that the character read after the loop exists.
  if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
  for (const char c : url) {
    // Without the cast, UTF-8 bytes from 0x80 up could be negative and be refused as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\' || c == '`') return false;
  }
  const char first = url[scheme.size()];
  return first != '/' && first != '?' && first != '#' && first != '@';
}

bool SystemServices::openUrl(std::string_view url) {
  if (!isHttpsAddress(url)) {
    Log::warning("system: refused to open '" + std::string(url) + "': not an https address");
    return false;
  }
  opened_.emplace_back(url);
  Log::info("system: open address " + opened_.back());
  // An empty std::function throws when called, hence the test.
  if (onOpenUrl) onOpenUrl(opened_.back());
  return true;
}

void SystemServices::share(std::string_view title, std::string_view link) {
  shares_.push_back({std::string(title), std::string(link)});
  Log::info("system: share \"" + shares_.back().title + "\" " + shares_.back().link);
  if (onShare) onShare(shares_.back().title, shares_.back().link);
}

void SystemServices::startDemo() {
  demoAsked_ = true;
  Log::info("system: start the demo");
}

void SystemServices::quit() {
  quitAsked_ = true;
  Log::info("system: quit");
}

}  // namespace engine
