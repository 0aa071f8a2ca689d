// The second simulated network: initialised once with the game's identifier, then ready or not;
// a shown video ends with a result that reaches its handler from the network thread.
#pragma once

#include <functional>
#include <string>

#include "engine/ad_networks.h"
#include "platform/ads/ad_context.h"

namespace engine {

class QuillNetwork : public SecondAdNetwork {
 public:
  explicit QuillNetwork(AdContext& ctx) : ctx_(ctx) {}
  bool isInitialized() const override { return initialized_; }
  void initialize(const std::string& gameId) override;
  bool isReady() const override { return initialized_ && ready_; }
  void show(std::function<void(VideoResult)> onResult = nullptr) override;

  void setReady(bool ready) { ready_ = ready; }
  void finish(VideoResult result);
  const std::string& gameId() const { return gameId_; }
  int initializations() const { return initializations_; }

 private:
  // Timed: the network fetches its next video by itself and is ready once one has come.
  void fetchNext();
  AdContext& ctx_;
  std::string gameId_;
  bool initialized_ = false;
  bool ready_ = false;
  int initializations_ = 0;
  unsigned generation_ = 0;
  std::function<void(VideoResult)> onResult_;
};

}  // namespace engine
