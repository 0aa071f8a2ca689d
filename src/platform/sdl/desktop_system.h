// The system around the game on the desktop: opening the store page in the browser, "sharing" by
// copying the link to the clipboard, and the checks an address passes first.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sdl {

// An address the game will hand to the browser: https, a host, at most 2,000 characters, and no
// spaces, quotes or control characters (nothing a launcher could read as a second argument).
bool isSafeWebAddress(std::string_view address);

// Opens a safe address in the desktop's browser (SDL starts xdg-open with the address as its only
// argument, no shell involved). False, after a warning, when refused or when it failed.
bool openInBrowser(const std::string& address);

// Copies "title link" to the clipboard; `confirm` receives the line to show the player.
void shareByClipboard(const std::string& title, const std::string& link,
                      const std::function<void(const std::string&)>& confirm);

}  // namespace sdl
