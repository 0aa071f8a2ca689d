// What the two simulated networks share: their settings, their thread, the one full-screen advert
// that can be up at a time, and the clock its countdown reads. The card and the clock belong to the
// game thread; the random numbers that decide fill belong to the network thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

#include "platform/ads/ad_network_thread.h"
#include "platform/ads/ad_settings.h"

namespace engine {

// Scripted: loads and videos end only when told (the headless runner). Timed: they answer after their
// load latency, fill by their fill rate, and videos may be closed once their length has run.
enum class AdMode { Scripted, Timed };

enum class FullScreenKind { None, Interstitial, Rewarded, SecondVideo };

struct AdContext {
  AdContext(AdMode m, const AdSettings& s, std::uint32_t seed) : mode(m), settings(s), rng(seed) {}

  AdMode mode;
  AdSettings settings;
  AdNetworkThread thread;
  std::function<double()> clock;  // seconds of real time
  std::mt19937 rng;               // network thread only

  // Serial numbers of the requests loads came with, and the first one seen twice (0: none).
  std::uint64_t lastRequest = 0;
  std::uint64_t reusedRequest = 0;
  int requestsSeen = 0;
  void noteRequest(std::uint64_t serial) {
    // Requests are built in increasing order, so one not above the last was seen before.
    if (serial <= lastRequest && reusedRequest == 0) reusedRequest = serial;
    lastRequest = std::max(lastRequest, serial);
    ++requestsSeen;
  }

  FullScreenKind card = FullScreenKind::None;
  double shownAt = 0;
  double cardLength = 0;

  // Puts a card up; false when one is up already.
  bool openCard(FullScreenKind kind, double length) {
    if (card != FullScreenKind::None) return false;
    card = kind;
    shownAt = clock();
    cardLength = length;
    return true;
  }
  // On the network thread: does this answer bring an advert?
  bool fills(const NetworkSettings& n) {
    if (!n.reachable) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < n.fillRate;
  }
};

}  // namespace engine
