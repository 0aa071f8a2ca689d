// The system around the game: screen size, opening an address, the share sheet, quitting. Every
// request is logged and kept in order (the headless host checks them); the windowed host also hands
// them to the system through the hooks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SharedLink {
  std::string title;
  std::string link;
};

// How much the renderer draws (shadows, anti-aliasing, particle density, draw distance).
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

class SystemServices {
 public:
  int screenWidth = 1280;
  int screenHeight = 720;
  // Set by the game from the player's choice (or its first-run measure); read by the renderer.
  RenderQuality renderQuality = RenderQuality::Medium;
  // True where frame times are the real time between drawn frames (a window), false where frames are
  // stepped at a fixed time (headless), so the game only measures what it can.
  bool realFrameTimes = false;

  // Opens an https address with the system's browser (never through a shell). Anything else is
  // refused with a warning, and false returned.
  bool openUrl(std::string_view url);
  void share(std::string_view title, std::string_view link);
  void quit();
  // The menu's DEMO button: the host puts the autopilot on the mission that comes up next.
  void startDemo();

  // An address the system may open: "https://" followed by a host, with no spaces or control
  // characters anywhere.
  static bool isHttpsAddress(std::string_view url);

  const std::vector<std::string>& openedUrls() const { return opened_; }
  const std::vector<SharedLink>& shares() const { return shares_; }
  bool quitAsked() const { return quitAsked_; }
  // A demo was asked for and the host has not taken it up yet.
  bool demoAsked() const { return demoAsked_; }
  // The host took the demo up (its mission came up, or another scene did instead).
  void demoTaken() { demoAsked_ = false; }

  // Set by the windowed host; the headless host leaves them empty.
  std::function<void(const std::string& url)> onOpenUrl;
  std::function<void(const std::string& title, const std::string& link)> onShare;

 private:
  std::vector<std::string> opened_;
  std::vector<SharedLink> shares_;
  bool quitAsked_ = false;
  bool demoAsked_ = false;
};

}  // namespace engine
