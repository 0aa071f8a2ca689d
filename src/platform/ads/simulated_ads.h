// The game's own stand-ins for its two ad networks: no real advertising, tracking or network traffic.
// The host owns one, hands its two networks to the engine and connects its thread to Engine::post.
// The headless runner scripts it (ScriptedAds); the window draws its cards and banners from the
// query below and closes them with close() or leaveEarly().
#pragma once

#include <functional>
#include <vector>

#include "engine/ad_networks.h"
#include "platform/ads/ad_context.h"
#include "platform/ads/nimbo_network.h"
#include "platform/ads/quill_network.h"

namespace engine {

struct FullScreenAd {
  FullScreenKind kind = FullScreenKind::None;
  double secondsLeft = 0;  // until it may be closed
  bool canClose = false;
};

struct BannerOnScreen {
  BannerSize size;
  BannerPosition position;
  bool filled;  // an advert has arrived; until then the space is empty
};

class SimulatedAds : public ScriptedAds {
 public:
  SimulatedAds(AdMode mode, const AdSettings& settings, std::uint32_t seed = 5489u);
  ~SimulatedAds() override;

  // Events go to `post` (Engine::post); call before the first frame.
  void connect(AdNetworkThread::Post post) { ctx_.thread.connect(std::move(post)); }
  // Stops the network thread; the host calls it before the engine goes.
  void stop() { ctx_.thread.stop(); }
  // Replaces the real-time clock of the countdown (seconds).
  void setClock(std::function<double()> clock) { ctx_.clock = std::move(clock); }

  FirstAdNetwork& first() { return nimbo_; }
  SecondAdNetwork& second() { return quill_; }
  NimboNetwork& nimbo() { return nimbo_; }
  QuillNetwork& quill() { return quill_; }
  AdNetworkThread& thread() { return ctx_.thread; }
  AdMode mode() const { return ctx_.mode; }

  // For the window: what full-screen advert is up, and which banners are shown, in creation order.
  bool fullScreenUp() const { return ctx_.card != FullScreenKind::None; }
  FullScreenAd fullScreen() const;
  std::vector<BannerOnScreen> banners() const;
  // The player closes the card once it may be closed (a video then counts as watched to the end)...
  void close();
  // ...or leaves it before: a rewarded video pays nothing, the second network's counts as skipped.
  void leaveEarly();

  // ScriptedAds.
  bool answerLoad(AdSlot slot, bool ok, const std::string& message, std::string& error) override;
  bool finishRewarded(bool earned, std::string& error) override;
  bool closeInterstitial(std::string& error) override;
  void setSecondReady(bool ready) override { quill_.setReady(ready); }
  bool finishSecondVideo(VideoResult result, std::string& error) override;
  bool shown(AdSlot slot) const override;
  int loadsRequested(AdSlot slot) const override;
  std::string unitId(AdSlot slot) const override;
  int secondInitializations() const override { return quill_.initializations(); }
  std::string secondGameId() const override { return quill_.gameId(); }
  bool requestsDistinct(std::string& found) const override;

 private:
  // Ends the card that is up: watched to the end (close) or left early.
  void endCard(bool watched);
  const NimboBanner* banner(BannerPosition position) const;
  AdContext ctx_;
  NimboNetwork nimbo_;
  QuillNetwork quill_;
};

}  // namespace engine
