// The persistent key-value store that holds the player's progress and the game's integer flags.
// Reads come from memory; writes are collected and committed once per frame by the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ValueKind { Int, Float, String };

struct StoredValue {
  std::string key;
  ValueKind kind = ValueKind::Int;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  virtual int getInt(std::string_view key, int fallback = 0) const = 0;
  virtual float getFloat(std::string_view key, float fallback = 0) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual std::optional<ValueKind> kindOf(std::string_view key) const = 0;

  // Writing a value equal to the stored one (same kind) changes nothing and costs no disk write.
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;

  // Commits what changed this frame in one transaction: survives the process being killed.
  virtual void commitFrame() = 0;
  // Commits and makes everything durable against power loss.
  virtual void flush() = 0;
  // A quiet moment (a scene change): tidy the files up, off the frame path, without waiting.
  virtual void checkpointSoon() {}

  // Every key, sorted by key, for dumps.
  virtual std::vector<StoredValue> entries() const = 0;
};

}  // namespace engine
