/*
 * Simulates a video network with one video at a time. In timed mode initialize() starts fetching
 * and finish() fetches again for the next video; in other modes readiness comes from setReady().
 * show() uses up the ready video and keeps its handler until finish() passes it the result through
 * the network thread.
 */
#include "platform/ads/quill_network.h"

namespace engine {

void QuillNetwork::initialize(const std::string& gameId) {
  ++initializations_;
  gameId_ = gameId;
  initialized_ = true;
  if (ctx_.mode == AdMode::Timed) fetchNext();
}

void QuillNetwork::fetchNext() {
  // Each fetch outdates the earlier ones, so a late answer, say after a second initialize(),
  // neither sets ready_ nor keeps a second chain of retries going.
  const unsigned gen = ++generation_;
  const NetworkSettings& n = ctx_.settings.quill;
  if (!n.reachable) return;
  // Unfilled fetches are tried again after the same latency, as a real network keeps trying.
  ctx_.thread.run(
      [this, gen] {
        if (ctx_.fills(ctx_.settings.quill)) {
          ctx_.thread.raise([this, gen] {
            if (gen == generation_) ready_ = true;
          });
        } else {
          ctx_.thread.raise([this, gen] {
            if (gen == generation_) fetchNext();
          });
        }
      },
      n.loadLatency);
}

void QuillNetwork::show(std::function<void(VideoResult)> onResult) {
  if (!isReady() || !ctx_.openCard(FullScreenKind::SecondVideo, ctx_.settings.quill.videoLength)) return;
  ready_ = false;  // a shown video is used up
  onResult_ = std::move(onResult);
}

void QuillNetwork::finish(VideoResult result) {
  ctx_.card = FullScreenKind::None;
  auto handler = std::move(onResult_);
  onResult_ = nullptr;
  ctx_.thread.run([this, handler = std::move(handler), result] {
    ctx_.thread.raise([this, handler, result] {
      if (handler) handler(result);
      if (ctx_.mode == AdMode::Timed) fetchNext();
    });
  });
}

}  // namespace engine
