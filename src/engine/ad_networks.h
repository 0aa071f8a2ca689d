// What the game asks of its two advertising networks. The networks may raise their events on their
// own threads; the host hands them to the frame loop (Engine::post) in arrival order, so handlers
// always run on the game thread.
#pragma once

#include <functional>
#include <string>

namespace engine {

// The first network: banner views, an interstitial and a process-wide rewarded video.
struct AdRequest {};  // a default request, built fresh for every load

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
  // True only when show() will display an advert.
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

}  // namespace engine
