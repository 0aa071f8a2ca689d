// What the game asks of its two advertising networks. The networks decide on their own threads; every
// event reaches the game through the host's frame loop (Engine::post) in arrival order, so the
// handlers attached below always run on the game thread, before any other hook of that frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// The first network: banner views, an interstitial and a process-wide rewarded video.
// A default request, built fresh for every load: each one built has its own serial number, so a
// network can tell a fresh request from one used again.
struct AdRequest {
  AdRequest() : serial(++built()) {}
  std::uint64_t serial;

 private:
  static std::atomic<std::uint64_t>& built() {
    static std::atomic<std::uint64_t> count{0};
    return count;
  }
};

enum class BannerSize { FullWidth, MediumRectangle };
enum class BannerPosition { Top, BottomLeft };

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  // Show and hide may be called whether or not an advert has arrived.
  virtual void show() = 0;
  virtual void hide() = 0;
};

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void load(const AdRequest& request) = 0;
  // True only when show() will display an advert. The same object loads again after a close.
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // Each raised once per load or per close.
  std::function<void()> onLoaded;
  std::function<void()> onClosed;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual void load(const AdRequest& request, const std::string& unitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onStarted;
  // Raised only when the viewer has earned the reward.
  std::function<void(const AdReward& reward)> onRewarded;
  std::function<void()> onClosed;
};

class FirstAdNetwork {
 public:
  virtual ~FirstAdNetwork() = default;
  // The network owns what it creates; the objects live as long as the network.
  virtual BannerView* createBanner(const std::string& unitId, BannerSize size, BannerPosition position) = 0;
  virtual Interstitial* createInterstitial(const std::string& unitId) = 0;
  // One object for the whole process.
  virtual RewardedVideo& rewardedVideo() = 0;
};

// The second network: full-screen videos, optionally with a result handler.
enum class VideoResult { Failed = 0, Skipped = 1, Finished = 2 };

class SecondAdNetwork {
 public:
  virtual ~SecondAdNetwork() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(const std::string& gameId) = 0;
  virtual bool isReady() const = 0;
  // Shows the default placement; the handler, when given, is called once when the video ends.
  virtual void show(std::function<void(VideoResult)> onResult = nullptr) = 0;
};

// What the headless runner may tell networks that answer only when told (scripted), and ask of them.
// Every answer is raised from the network's own thread; a call returns once its events have been
// handed to the host, so the next frame handles them.
enum class AdSlot { Banner, BannerMedium, Interstitial, Rewarded, SecondVideo };

class ScriptedAds {
 public:
  virtual ~ScriptedAds() = default;
  // The pending load of the first network's interstitial or rewarded video completes. False, with
  // the reason in `error`, when the network is in no state to do it (here: no load pending).
  virtual bool answerLoad(AdSlot slot, bool ok, const std::string& message, std::string& error) = 0;
  // The rewarded video being shown ends, with the rewarded event or without it, then closes.
  virtual bool finishRewarded(bool earned, std::string& error) = 0;
  // The interstitial being shown closes.
  virtual bool closeInterstitial(std::string& error) = 0;
  virtual void setSecondReady(bool ready) = 0;
  // The second network's video being shown ends with that result.
  virtual bool finishSecondVideo(VideoResult result, std::string& error) = 0;

  virtual bool shown(AdSlot slot) const = 0;
  // Loads asked of a banner, the interstitial or the rewarded video so far.
  virtual int loadsRequested(AdSlot slot) const = 0;
  // The unit identifier the game gave that advert (created with, or last loaded with); "" if none.
  virtual std::string unitId(AdSlot slot) const = 0;
  // How often the game initialised the second network, and the game identifier it gave last.
  virtual int secondInitializations() const = 0;
  virtual std::string secondGameId() const = 0;
  // Whether every load so far came with a request of its own (none used twice); `found` says which
  // was used again.
  virtual bool requestsDistinct(std::string& found) const = 0;
};

inline const char* videoResultName(VideoResult result) {
  switch (result) {
    case VideoResult::Failed:
      return "Failed";
    case VideoResult::Skipped:
      return "Skipped";
    case VideoResult::Finished:
      return "Finished";
  }
  return "Unknown";
}

}  // namespace engine
