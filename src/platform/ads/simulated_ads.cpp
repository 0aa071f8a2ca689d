/*
 * Ends simulated adverts for the player or a script and answers queries about them. Both networks
 * share one context, which holds the card on screen, the clock and the network thread. A player's
 * close() or leaveEarly() goes through endCard() to the same finishing methods that a script can
 * call directly. Those check which card is up, pass the ending to the network concerned and then
 * drain the thread.
 */
#include "platform/ads/simulated_ads.h"

#include <algorithm>
#include <chrono>

namespace engine {

SimulatedAds::SimulatedAds(AdMode mode, const AdSettings& settings, std::uint32_t seed)
    : ctx_(mode, settings, seed), nimbo_(ctx_), quill_(ctx_) {
  ctx_.clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

// Members are destroyed in reverse order, the networks before the context, so the thread is
// stopped first; otherwise queued work could still run with a pointer to a destroyed network.
SimulatedAds::~SimulatedAds() { ctx_.thread.stop(); }

FullScreenAd SimulatedAds::fullScreen() const {
  FullScreenAd ad;
  ad.kind = ctx_.card;
  // With no card up, canClose keeps its default of false, which is what makes close() do nothing
  // then.
  if (ad.kind == FullScreenKind::None) return ad;
  // A 30-second card shown at 100 has 18 seconds left at 112; from 130 on the result stays 0 and
  // the card may be closed.
  ad.secondsLeft = std::max(0.0, ctx_.cardLength - (ctx_.clock() - ctx_.shownAt));
  ad.canClose = ad.secondsLeft <= 0;
  return ad;
}

std::vector<BannerOnScreen> SimulatedAds::banners() const {
  std::vector<BannerOnScreen> out;
  for (const auto& b : nimbo_.banners())
    if (b->shown()) out.push_back({b->size(), b->position(), b->filled()});
  return out;
}

void SimulatedAds::close() {
  if (fullScreen().canClose) endCard(true);
}

void SimulatedAds::leaveEarly() { endCard(false); }

// Each case calls the method whose check matches the current card, so the error text is dropped.
// An interstitial takes no account of watched and ends the same way for close() and leaveEarly().
void SimulatedAds::endCard(bool watched) {
  std::string ignored;
  switch (ctx_.card) {
    case FullScreenKind::Interstitial:
      closeInterstitial(ignored);
      break;
    case FullScreenKind::Rewarded:
      finishRewarded(watched, ignored);
      break;
    case FullScreenKind::SecondVideo:
      finishSecondVideo(watched ? VideoResult::Finished : VideoResult::Skipped, ignored);
      break;
    case FullScreenKind::None:
      break;
  }
}

bool SimulatedAds::answerLoad(AdSlot slot, bool ok, const std::string& message, std::string& error) {
  if (slot == AdSlot::Rewarded) return nimbo_.rewarded().answer(ok, message, error);
  if (slot == AdSlot::Interstitial) {
    if (!nimbo_.interstitial()) {
      error = "the first network has no interstitial yet";
      return false;
    }
    return nimbo_.interstitial()->answer(ok, error);
  }
  error = "only the interstitial and the rewarded video answer loads";
  return false;
}

bool SimulatedAds::finishRewarded(bool earned, std::string& error) {
  if (ctx_.card != FullScreenKind::Rewarded) {
    error = "no rewarded video is being shown";
    return false;
  }
  nimbo_.rewarded().finish(earned);
  ctx_.thread.drain();
  return true;
}

bool SimulatedAds::closeInterstitial(std::string& error) {
  if (ctx_.card != FullScreenKind::Interstitial || !nimbo_.interstitial()) {
    error = "no interstitial is being shown";
    return false;
  }
  nimbo_.interstitial()->close();
  ctx_.thread.drain();
  return true;
}

bool SimulatedAds::finishSecondVideo(VideoResult result, std::string& error) {
  if (ctx_.card != FullScreenKind::SecondVideo) {
    error = "no second-network video is being shown";
    return false;
  }
  quill_.finish(result);
  ctx_.thread.drain();
  return true;
}

const NimboBanner* SimulatedAds::banner(BannerPosition position) const {
  // The search runs to the end of the list, so of several banners at one position the last one
  // wins.
  const NimboBanner* found = nullptr;
  for (const auto& b : nimbo_.banners())
    if (b->position() == position) found = b.get();
  return found;
}

bool SimulatedAds::shown(AdSlot slot) const {
  switch (slot) {
    case AdSlot::Banner: {
      const NimboBanner* b = banner(BannerPosition::Top);
      return b && b->shown();
    }
    case AdSlot::BannerMedium: {
      const NimboBanner* b = banner(BannerPosition::BottomLeft);
      return b && b->shown();
    }
    case AdSlot::Interstitial:
      return ctx_.card == FullScreenKind::Interstitial;
    case AdSlot::Rewarded:
      return ctx_.card == FullScreenKind::Rewarded;
    case AdSlot::SecondVideo:
      return ctx_.card == FullScreenKind::SecondVideo;
  }
  return false;
}

int SimulatedAds::loadsRequested(AdSlot slot) const {
  if (slot == AdSlot::Banner || slot == AdSlot::BannerMedium) {
    const BannerPosition at = slot == AdSlot::Banner ? BannerPosition::Top : BannerPosition::BottomLeft;
    int n = 0;
    // Adds up all banners at the position, where banner() would give only the last: two there with
    // 2 and 3 loads make 5.
    for (const auto& b : nimbo_.banners()) n += b->position() == at ? b->loads() : 0;
    return n;
  }
  if (slot == AdSlot::Rewarded) return nimbo_.rewarded().loads();
  if (slot == AdSlot::Interstitial) {
    int n = 0;
    for (const auto& i : nimbo_.interstitials()) n += i->loads();
    return n;
  }
  return 0;
}

std::string SimulatedAds::unitId(AdSlot slot) const {
  switch (slot) {
    case AdSlot::Banner:
    case AdSlot::BannerMedium: {
      const NimboBanner* b =
          banner(slot == AdSlot::Banner ? BannerPosition::Top : BannerPosition::BottomLeft);
      return b ? b->unitId() : std::string();
    }
    case AdSlot::Interstitial:
      return nimbo_.interstitial() ? nimbo_.interstitial()->unitId() : std::string();
    case AdSlot::Rewarded:
      return nimbo_.rewarded().unitId();
    case AdSlot::SecondVideo:
      return quill_.gameId();
  }
  return {};
}

bool SimulatedAds::requestsDistinct(std::string& found) const {
  found = std::to_string(ctx_.requestsSeen) + " loads";
  // Zero means no request was reused. With 5 loads seen and request 3 reused, found reads "5
  // loads, request 3 used again".
  if (ctx_.reusedRequest == 0) return true;
  found += ", request " + std::to_string(ctx_.reusedRequest) + " used again";
  return false;
}

}  // namespace engine
