// korvalen in a browser page: the window host (the same engine, frame and drawing) driven by the
// page's main loop, on the canvas at the device's pixel ratio, with the store in the folder that the
// page keeps in IndexedDB. The page's address may ask for a demo flight (?autoplay=N) or switch the
// advert networks off (?ads=off); the page turns those into the command line. ?debug=1 shows the
// debug overlay (the 3D world's resolution, the frame rate); ?repeat=1 with ?autoplay=N flies the
// level again each time it ends (the long memory run of bench/web).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_run.h"
#include "app/command_line.h"
#include "app/web_host.h"
#include "engine/log.h"
#include "platform/ads/ad_settings.h"
#include "platform/web/browser_page.h"

namespace {

// Where the page puts the game's files and the store's folder (page.js).
constexpr const char* kAssets = "/assets";
constexpr const char* kData = "/data";

app::WebHost* gHost = nullptr;
bool gFirstFrame = true;
bool gRefusalShown = false;

bool frame() {
  int w = 0, h = 0;
  web::canvasPoints(w, h);
  gHost->fitTo(w, h);
  if (!gHost->frame()) {
    web::syncStore("the game quit");
    return false;
  }
  // The browser may refuse the store's folder at start or at any later sync (quota): one line says so.
  if (!gRefusalShown && web::storeRefused()) {
    gRefusalShown = true;
    engine::Log::warning("web: the browser refuses to keep the progress store; playing without saving");
    gHost->notify("This browser keeps no progress (private mode?)", 12.0f);
  }
  if (gFirstFrame) {
    gFirstFrame = false;
    web::firstFrameDrawn();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::CommandLine cl;
  std::string error;
  if (!app::parseCommandLine(args, cl, error)) {
    std::fprintf(stderr, "korvalen: %s\n", error.c_str());
    return 2;
  }
  app::WindowRunOptions o;
  o.host.dataDir = cl.dataDir.empty() ? std::filesystem::path(kData) : cl.dataDir;
  o.host.assetsDir = cl.assetsDir.empty() ? std::filesystem::path(kAssets) : cl.assetsDir;
  o.host.seed = cl.seed;
  o.host.adMode = engine::AdMode::Timed;
  const std::filesystem::path adsFile = cl.adsFile.empty() ? o.host.assetsDir / "ads.json" : cl.adsFile;
  if (const auto ads = engine::loadAdSettings(adsFile, error))
    o.host.ads = *ads;
  else
    engine::Log::warning("web: " + error);
  web::canvasPoints(o.window.width, o.window.height);
  if (o.window.width < 160 || o.window.height < 160) {
    o.window.width = 1280;
    o.window.height = 720;
  }
  if (cl.autoplayLevel > 0) {
    const int level = cl.autoplayLevel;
    const bool again = web::addressAsks("repeat");
    o.startScene = [level](engine::Engine& e) { return app::startAutoplayMission(e, level); };
    auto demo = std::make_shared<app::AutoplayDemo>();
    auto flights = std::make_shared<int>(1);
    o.beforeFrame = [demo, flights, level, again](engine::Engine& e) {
      demo->beforeFrame(e);
      if (!again || demo->flying()) return;
      if (!app::startAutoplayMission(e, level)) return;
      *demo = app::AutoplayDemo();
      engine::Log::info("autoplay: level " + std::to_string(level) + " again, flight " +
                        std::to_string(++*flights));
    };
  }
  gHost = new app::WebHost(o, web::addressAsks("debug"));  // lives as long as the page
  std::string why;
  if (!gHost->open(why)) {
    std::fprintf(stderr, "korvalen: %s\n", why.c_str());
    return 1;
  }
  engine::Engine& e = gHost->host().engine();
  e.system().onShare = [](const std::string& title, const std::string& link) {
    web::share(title, link, [](const std::string& line) { gHost->notify(line); });
  };
  // Hidden, the page may be closed without a word: pause as a lost focus does, then sync the store.
  web::onPageHidden([] {
    gHost->applicationPaused();
    web::syncStore("the page hidden");
  });
  // Driven by the page's display frames; main returns and the page lives on.
  web::runEachDisplayFrame(frame);
  return 0;
}
