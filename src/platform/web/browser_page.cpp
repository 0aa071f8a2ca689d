#include "platform/web/browser_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/log.h"

namespace web {

namespace {

std::function<void()>& hiddenHook() {
  static std::function<void()> hook;
  return hook;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden && hiddenHook()) hiddenHook()();
  return EM_FALSE;
}

std::function<void(const std::string&)>& shareConfirm() {
  static std::function<void(const std::string&)> confirm;
  return confirm;
}

// The page's own script: clang-format would read it as C++ (and split its '===').
// clang-format off
// 1: the share sheet was asked for; 2: the text is being written to the clipboard (the page calls
// korvalen_share_copied with the outcome); 0: the browser has neither.
EM_JS(int, shareInPage, (const char* title, const char* link), {
  const t = UTF8ToString(title);
  const l = UTF8ToString(link);
  if (navigator.share) {
    navigator.share({title : t, text : t, url : l}).catch(function(){});
    return 1;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(t + l).then(
        function() { Module._korvalen_share_copied(1); }, function() { Module._korvalen_share_copied(0); });
    return 2;
  }
  return 0;
});

EM_JS(void, syncInPage, (const char* why), {
  if (Module.korvalenSyncStore) Module.korvalenSyncStore(UTF8ToString(why));
});

EM_JS(int, storeRefusedInPage, (), { return Module.korvalenStoreRefused ? 1 : 0; });

EM_JS(int, addressAsksInPage, (const char* flag), {
  return new URLSearchParams(location.search).get(UTF8ToString(flag)) === '1' ? 1 : 0;
});

EM_JS(void, firstFrameInPage, (), {
  if (Module.korvalenFirstFrame) Module.korvalenFirstFrame();
});
// clang-format on

}  // namespace

void onPageHidden(std::function<void()> hidden) {
  hiddenHook() = std::move(hidden);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibility);
}

void canvasPoints(int& width, int& height) {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  width = static_cast<int>(w + 0.5);
  height = static_cast<int>(h + 0.5);
}

void share(const std::string& title, const std::string& link,
           const std::function<void(const std::string&)>& confirm) {
  switch (shareInPage(title.c_str(), link.c_str())) {
    case 1:
      engine::Log::info("system: shared the link through the browser's share sheet");
      break;
    case 2:
      shareConfirm() = confirm;  // told when the clipboard has the text, or refused it
      break;
    default:
      engine::Log::warning("system: cannot copy the link: the browser has no share sheet or clipboard");
      if (confirm) confirm("Could not copy the link");
      break;
  }
}

void syncStore(const char* why) { syncInPage(why); }

bool storeRefused() { return storeRefusedInPage() != 0; }

bool addressAsks(const char* flag) { return addressAsksInPage(flag) != 0; }

void firstFrameDrawn() { firstFrameInPage(); }

namespace {
bool (*gFrame)() = nullptr;
void onDisplayFrame() {
  if (!gFrame()) emscripten_cancel_main_loop();
}
}  // namespace

void runEachDisplayFrame(bool (*frame)()) {
  gFrame = frame;
  emscripten_set_main_loop(onDisplayFrame, 0, false);
}

}  // namespace web

// Called by the page when the clipboard took the shared text (1) or refused it (0).
extern "C" EMSCRIPTEN_KEEPALIVE void korvalen_share_copied(int copied) {
  const auto confirm = std::move(web::shareConfirm());
  web::shareConfirm() = nullptr;
  if (copied) {
    engine::Log::info("system: copied the link to the clipboard");
    if (confirm) confirm("Link copied to the clipboard");
  } else {
    engine::Log::warning("system: cannot copy the link: the browser refused the clipboard");
    if (confirm) confirm("Could not copy the link");
  }
}

// Called by the page when it is being left (pagehide), after which it syncs the folder.
extern "C" EMSCRIPTEN_KEEPALIVE void korvalen_page_leaving() {
  if (web::hiddenHook()) web::hiddenHook()();
}
