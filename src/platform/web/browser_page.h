// The browser page around the game: what the page tells the game (hidden, the canvas's size, a
// refused store) and the services the game asks of it (share, the store's sync to IndexedDB).
// The page itself (shell.html, page.js) mounts the store's folder before the game starts.
#pragma once

#include <functional>
#include <string>

namespace web {

// Runs `hidden` whenever the page is hidden (another tab, the phone's home screen) or left.
void onPageHidden(std::function<void()> hidden);
// The canvas's size on the page in CSS points.
void canvasPoints(int& width, int& height);
// The Web Share API's sheet where the browser has one; else the clipboard, and `confirm` shows the
// line that says so.
void share(const std::string& title, const std::string& link,
           const std::function<void(const std::string&)>& confirm);
// Writes the store's folder back to IndexedDB now (the page also does so, at most once a second,
// after the files changed); `why` goes into the page's log line when it is written.
void syncStore(const char* why);
// True when the browser refused the store's IndexedDB (private mode, no quota): progress then lives
// only as long as the page.
bool storeRefused();
// True when the page's address sets `flag` to 1 (?debug=1: the debug overlay).
bool addressAsks(const char* flag);
// Tells the page that the game has drawn its first frame (the loading screen goes).
void firstFrameDrawn();
// Calls `frame` once each display frame of the page (requestAnimationFrame) until it returns false.
// Returns at once: the page lives on after main.
void runEachDisplayFrame(bool (*frame)());

}  // namespace web
