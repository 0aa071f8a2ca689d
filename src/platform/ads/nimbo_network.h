// The first simulated network: banner views, one interstitial per unit and the process-wide
// rewarded video. Their state is the game thread's; answers are decided on the network thread and
// applied when the host hands them over, together with their event.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ad_networks.h"
#include "platform/ads/ad_context.h"

namespace engine {

// The load of a full-screen advert: one at a time, and an answer to a load that a later one has
// replaced is dropped.
struct NimboLoad {
  bool loaded = false;
  bool awaitingAnswer = false;
  int loads = 0;
  unsigned generation = 0;

  // A new load: nothing shown is ready until it is answered. Returns its generation.
  unsigned start() {
    ++loads;
    loaded = false;
    awaitingAnswer = true;
    return ++generation;
  }
  // The pending load's generation for a scripted answer; false when no load is waiting for one.
  bool takeAnswer(unsigned& gen) {
    if (!awaitingAnswer) return false;
    awaitingAnswer = false;
    gen = generation;
    return true;
  }
  // Whether an answer to load `gen` still counts (it is the latest); it is no longer awaited.
  bool settles(unsigned gen) {
    if (gen != generation) return false;
    awaitingAnswer = false;
    return true;
  }
};

class NimboBanner : public BannerView {
 public:
  NimboBanner(AdContext& ctx, std::string unitId, BannerSize size, BannerPosition position)
      : ctx_(ctx), unitId_(std::move(unitId)), size_(size), position_(position) {}
  void load(const AdRequest& request) override;
  void show() override { shown_ = true; }
  void hide() override { shown_ = false; }

  bool shown() const { return shown_; }
  bool filled() const { return filled_; }
  BannerSize size() const { return size_; }
  BannerPosition position() const { return position_; }
  int loads() const { return loads_; }
  const std::string& unitId() const { return unitId_; }

 private:
  AdContext& ctx_;
  std::string unitId_;
  BannerSize size_;
  BannerPosition position_;
  bool shown_ = false;
  bool filled_ = false;
  int loads_ = 0;
  unsigned generation_ = 0;
};

class NimboInterstitial : public Interstitial {
 public:
  NimboInterstitial(AdContext& ctx, std::string unitId) : ctx_(ctx), unitId_(std::move(unitId)) {}
  void load(const AdRequest& request) override;
  bool isLoaded() const override { return load_.loaded; }
  void show() override;

  bool answer(bool ok, std::string& error);
  void close();
  int loads() const { return load_.loads; }
  const std::string& unitId() const { return unitId_; }

 private:
  void complete(unsigned generation, bool ok);
  AdContext& ctx_;
  std::string unitId_;
  NimboLoad load_;
};

class NimboRewardedVideo : public RewardedVideo {
 public:
  explicit NimboRewardedVideo(AdContext& ctx) : ctx_(ctx) {}
  void load(const AdRequest& request, const std::string& unitId) override;
  bool isLoaded() const override { return load_.loaded; }
  void show() override;

  bool answer(bool ok, const std::string& message, std::string& error);
  void finish(bool earned);
  int loads() const { return load_.loads; }
  const std::string& unitId() const { return unitId_; }

 private:
  void complete(unsigned generation, bool ok, const std::string& message);
  AdContext& ctx_;
  std::string unitId_;
  NimboLoad load_;
};

class NimboNetwork : public FirstAdNetwork {
 public:
  explicit NimboNetwork(AdContext& ctx) : ctx_(ctx), rewarded_(ctx) {}
  BannerView* createBanner(const std::string& unitId, BannerSize size, BannerPosition position) override;
  Interstitial* createInterstitial(const std::string& unitId) override;
  RewardedVideo& rewardedVideo() override { return rewarded_; }

  const std::vector<std::unique_ptr<NimboBanner>>& banners() const { return banners_; }
  // The interstitial created last: the one the game shows.
  NimboInterstitial* interstitial() const {
    return interstitials_.empty() ? nullptr : interstitials_.back().get();
  }
  const std::vector<std::unique_ptr<NimboInterstitial>>& interstitials() const { return interstitials_; }
  NimboRewardedVideo& rewarded() { return rewarded_; }
  const NimboRewardedVideo& rewarded() const { return rewarded_; }

 private:
  AdContext& ctx_;
  NimboRewardedVideo rewarded_;
  std::vector<std::unique_ptr<NimboBanner>> banners_;
  std::vector<std::unique_ptr<NimboInterstitial>> interstitials_;
};

}  // namespace engine
