/*
 * Hands links to the desktop through SDL, by browser or by clipboard. An address for the browser
 * goes through isSafeWebAddress before SDL sees it, and refusal and failure both come back as
 * false. The clipboard route reports through a callback instead, which may be empty.
 */
#include "platform/sdl/desktop_system.h"

#include <SDL.h>

#include <cctype>

#include "engine/log.h"

namespace sdl {

bool isSafeWebAddress(std::string_view a) {
  constexpr std::string_view kScheme = "https://";
  // Requiring more than the scheme's 8 characters also makes the read of a[8] below valid.
  if (a.size() <= kScheme.size() || a.size() > 2000) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != kScheme[i]) return false;
  // A host must follow the scheme.
  const char first = a[kScheme.size()];
  if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
  for (const char ch : a) {
    // Where char is signed, bytes from 0x80 up would be negative and slip past the c >= 0x80 test
    // without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f || c >= 0x80 || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' ||
        c == '>')
      return false;
  }
  return true;
}

bool openInBrowser(const std::string& address) {
  if (!isSafeWebAddress(address)) {
    engine::Log::warning("system: refusing to open '" + address + "': only plain https addresses are opened");
    return false;
  }
  if (SDL_OpenURL(address.c_str()) != 0) {
    engine::Log::warning("system: cannot open " + address + ": " + SDL_GetError());
    return false;
  }
  engine::Log::info("system: opened " + address + " in the browser");
  return true;
}

void shareByClipboard(const std::string& title, const std::string& link,
                      const std::function<void(const std::string&)>& confirm) {
  const std::string text = title + link;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    engine::Log::warning(std::string("system: cannot copy the link: ") + SDL_GetError());
    if (confirm) confirm("Could not copy the link");
    return;
  }
  engine::Log::info("system: copied the link to the clipboard");
  if (confirm) confirm("Link copied to the clipboard");
}

}  // namespace sdl
