/*
 * Simulates the first network's adverts by passing answers through the network thread, which
 * raises them back as events. In timed mode a load queues a job that decides fill after the
 * latency; in scripted mode a full-screen load waits for answer(). Both routes end in complete(),
 * where the generation number filters out answers to replaced loads. show() uses up a loaded
 * advert and opens the shared card, and close() or finish() takes it down before its events are
 * raised.
 */
#include "platform/ads/nimbo_network.h"

namespace engine {

namespace {
const char* kNoFill = "No fill";
const char* kUnreachable = "Network unreachable";
}  // namespace

void NimboBanner::load(const AdRequest& request) {
  ctx_.noteRequest(request.serial);
  ++loads_;
  // After two quick loads the generation is 2, so the late answer carrying 1 leaves filled_ alone.
  const unsigned gen = ++generation_;
  if (ctx_.mode == AdMode::Scripted) {
    // Nothing in a scenario waits on a banner: it fills at once when the network can be reached.
    filled_ = ctx_.settings.nimbo.reachable;
    return;
  }
  ctx_.thread.run(
      [this, gen] {
        // Fill is drawn inside the job because the random generator belongs to the network thread.
        const bool ok = ctx_.fills(ctx_.settings.nimbo);
        ctx_.thread.raise([this, gen, ok] {
          if (gen == generation_) filled_ = ok;
        });
      },
      ctx_.settings.nimbo.loadLatency);
}

void NimboInterstitial::load(const AdRequest& request) {
  ctx_.noteRequest(request.serial);
  const unsigned gen = load_.start();
  if (ctx_.mode == AdMode::Scripted) return;
  ctx_.thread.run(
      [this, gen] {
        const bool ok = ctx_.fills(ctx_.settings.nimbo);
        ctx_.thread.raise([this, gen, ok] { complete(gen, ok); });
      },
      ctx_.settings.nimbo.loadLatency);
}

bool NimboInterstitial::answer(bool ok, std::string& error) {
  unsigned gen = 0;
  // Taking the answer clears the pending flag, so a second answer to the same load is refused.
  if (!load_.takeAnswer(gen)) {
    error = "no interstitial load is pending";
    return false;
  }
  ctx_.thread.run([this, gen, ok] { ctx_.thread.raise([this, gen, ok] { complete(gen, ok); }); });
  // On return the event has been raised, but complete() runs only when the host handles it.
  ctx_.thread.drain();
  return true;
}

void NimboInterstitial::complete(unsigned gen, bool ok) {
  if (!load_.settles(gen)) return;  // a later load superseded this answer
  if (!ok) return;                  // the game attaches no handler to a failed interstitial load
  load_.loaded = true;
  if (onLoaded) onLoaded();
}

void NimboInterstitial::show() {
  // The loaded test comes first, so an unready advert opens no card. If another card is up, this
  // advert stays loaded for a later show().
  if (!load_.loaded || !ctx_.openCard(FullScreenKind::Interstitial, ctx_.settings.interstitialLength)) return;
  load_.loaded = false;
}

void NimboInterstitial::close() {
  // The card is freed at once, so another can open before onClosed arrives.
  ctx_.card = FullScreenKind::None;
  ctx_.thread.run([this] {
    ctx_.thread.raise([this] {
      if (onClosed) onClosed();
    });
  });
}

void NimboRewardedVideo::load(const AdRequest& request, const std::string& unitId) {
  ctx_.noteRequest(request.serial);
  unitId_ = unitId;
  const unsigned gen = load_.start();
  if (ctx_.mode == AdMode::Scripted) return;
  ctx_.thread.run(
      [this, gen] {
        const bool ok = ctx_.fills(ctx_.settings.nimbo);
        // The reason is picked on every answer but reaches the game only when the load failed.
        const char* why = ctx_.settings.nimbo.reachable ? kNoFill : kUnreachable;
        ctx_.thread.raise([this, gen, ok, why] { complete(gen, ok, why); });
      },
      ctx_.settings.nimbo.loadLatency);
}

bool NimboRewardedVideo::answer(bool ok, const std::string& message, std::string& error) {
  unsigned gen = 0;
  if (!load_.takeAnswer(gen)) {
    error = "no rewarded-video load is pending";
    return false;
  }
  ctx_.thread.run([this, gen, ok, message] {
    ctx_.thread.raise([this, gen, ok, message] { complete(gen, ok, message); });
  });
  ctx_.thread.drain();
  return true;
}

void NimboRewardedVideo::complete(unsigned gen, bool ok, const std::string& message) {
  if (!load_.settles(gen)) return;
  if (ok) {
    load_.loaded = true;
    if (onLoaded) onLoaded();
  } else if (onFailedToLoad) {
    onFailedToLoad(message);
  }
}

void NimboRewardedVideo::show() {
  if (!load_.loaded || !ctx_.openCard(FullScreenKind::Rewarded, ctx_.settings.nimbo.videoLength)) return;
  load_.loaded = false;
  // One job raises both events, which keeps onOpening ahead of onStarted.
  ctx_.thread.run([this] {
    ctx_.thread.raise([this] {
      if (onOpening) onOpening();
    });
    ctx_.thread.raise([this] {
      if (onStarted) onStarted();
    });
  });
}

void NimboRewardedVideo::finish(bool earned) {
  ctx_.card = FullScreenKind::None;
  ctx_.thread.run([this, earned] {
    // The reward is raised before the closing event; a video closed without earning it raises
    // onClosed alone.
    if (earned) {
      ctx_.thread.raise([this] {
        if (onRewarded) onRewarded(AdReward{"coins", 1});
      });
    }
    ctx_.thread.raise([this] {
      if (onClosed) onClosed();
    });
  });
}

BannerView* NimboNetwork::createBanner(const std::string& unitId, BannerSize size, BannerPosition position) {
  // Each banner has its own allocation, so the returned pointer and those captured by pending jobs
  // survive growth of the vector.
  banners_.push_back(std::make_unique<NimboBanner>(ctx_, unitId, size, position));
  return banners_.back().get();
}

Interstitial* NimboNetwork::createInterstitial(const std::string& unitId) {
  // Earlier interstitials are kept too, since their queued jobs may still refer to them.
  interstitials_.push_back(std::make_unique<NimboInterstitial>(ctx_, unitId));
  return interstitials_.back().get();
}

}  // namespace engine
