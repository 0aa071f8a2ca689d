// The store as the game reaches it through the host: every call goes to the real store, and the saves
// that the game forces (a flush, beside the end-of-frame commit) are counted for checks.
#pragma once

#include "engine/progress_store.h"

namespace engine {

class CountedStore final : public ProgressStore {
 public:
  explicit CountedStore(ProgressStore* store) : store_(store) {}
  ProgressStore* inner() const { return store_; }
  int flushes() const { return flushes_; }

  int getInt(std::string_view key, int fallback) const override { return store_->getInt(key, fallback); }
  float getFloat(std::string_view key, float fallback) const override {
    return store_->getFloat(key, fallback);
  }
  std::string getString(std::string_view key, std::string_view fallback) const override {
    return store_->getString(key, fallback);
  }
  bool hasKey(std::string_view key) const override { return store_->hasKey(key); }
  std::optional<ValueKind> kindOf(std::string_view key) const override { return store_->kindOf(key); }
  void setInt(std::string_view key, int value) override { store_->setInt(key, value); }
  void setFloat(std::string_view key, float value) override { store_->setFloat(key, value); }
  void setString(std::string_view key, std::string_view value) override { store_->setString(key, value); }
  void commitFrame() override { store_->commitFrame(); }
  void flush() override {
    ++flushes_;
    store_->flush();
  }
  void checkpointSoon() override { store_->checkpointSoon(); }
  std::vector<StoredValue> entries() const override { return store_->entries(); }

 private:
  ProgressStore* store_;
  int flushes_ = 0;
};

}  // namespace engine
