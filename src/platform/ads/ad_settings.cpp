/*
 * Turns JSON text into ad settings, or into one message naming the source and what is wrong.
 * Loading reads the file and hands its text to the parser, which starts from the default settings
 * and lets a Reader overwrite the fields that are present. Checks run in sequence and stop at the
 * first fault, so the error describes a single problem. The settings are returned only after all
 * checks pass, so a caller does not get a half-read set.
 */
#include "platform/ads/ad_settings.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/file_read.h"
#include "engine/json_text.h"

namespace engine {

namespace {

using nlohmann::json;

// %g drops trailing zeros, so a limit of 600 prints as 600 and 0.1 as 0.1.
std::string plain(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Holds references to the caller's strings, so it must not outlive them. Each check returns false
// after writing the error, which lets callers chain checks with &&.
struct Reader {
  const std::string& source;
  std::string& error;

  bool fail(const std::string& field, const std::string& what) {
    error = "ads: " + source + ": " + field + " " + what;
    return false;
  }

  bool number(const json& obj, const std::string& path, const char* key, double lo, double hi, double& out) {
    const auto it = obj.find(key);
    // An absent key is no fault: `out` keeps the default it came with.
    if (it == obj.end()) return true;
    const std::string field = path + "." + key;
    if (!it->is_number()) return fail(field, "must be a number, not " + it->dump());
    const double v = it->get<double>();
    // Both limits are allowed. The negated form also refuses NaN, which fails every comparison. A
    // nimbo fillRate of 1.2 gives "nimbo.fillRate must be from 0 to 1, not 1.2".
    if (!(v >= lo && v <= hi))
      return fail(field, "must be from " + plain(lo) + " to " + plain(hi) + ", not " + it->dump());
    out = v;
    return true;
  }

  bool flag(const json& obj, const std::string& path, const char* key, bool& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return fail(path + "." + key, "must be true or false, not " + it->dump());
    out = it->get<bool>();
    return true;
  }

  // Unknown fields are refused, so a misspelt setting is not silently ignored.
  bool onlyKnown(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
    for (const auto& [key, value] : obj.items()) {
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) return fail(path.empty() ? key : path + "." + key, "is not a setting");
    }
    return true;
  }

  // `length` is used only when `interstitial` is true, so the other network may pass null.
  bool network(const json& root, const char* name, NetworkSettings& out, bool interstitial, double* length) {
    const auto it = root.find(name);
    if (it == root.end()) return true;
    if (!it->is_object()) return fail(name, "must be an object");
    const json& n = *it;
    if (interstitial) {
      // Only this branch accepts interstitialLength; under quill the same key is refused as
      // unknown.
      if (!onlyKnown(n, name, {"fillRate", "loadLatency", "videoLength", "reachable", "interstitialLength"}))
        return false;
    } else if (!onlyKnown(n, name, {"fillRate", "loadLatency", "videoLength", "reachable"})) {
      return false;
    }
    return number(n, name, "fillRate", 0, 1, out.fillRate) &&
           number(n, name, "loadLatency", 0, 600, out.loadLatency) &&
           number(n, name, "videoLength", 0.1, 600, out.videoLength) &&
           flag(n, name, "reachable", out.reachable) &&
           (!interstitial || number(n, name, "interstitialLength", 0, 600, *length));
  }
};

}  // namespace

std::optional<AdSettings> parseAdSettings(const std::string& text, const std::string& source,
                                          std::string& error) {
  json root;
  std::vector<JsonFault> faults;
  if (!parseJsonText(text, root, faults, 8)) {
    // The first fault is enough to refuse the file; it names the field when it has one.
    const JsonFault& f = faults.front();
    error = "ads: " + source + ": " + (f.keyPath.empty() ? "" : f.keyPath + ": ") + f.what;
    return std::nullopt;
  }
  Reader r{source, error};
  if (!root.is_object()) {
    r.fail("the file", "must hold one object");
    return std::nullopt;
  }
  // An empty object passes every check and yields these defaults.
  AdSettings s;
  if (!r.onlyKnown(root, "", {"nimbo", "quill"}) ||
      !r.network(root, "nimbo", s.nimbo, true, &s.interstitialLength) ||
      !r.network(root, "quill", s.quill, false, nullptr))
    return std::nullopt;
  return s;
}

std::optional<AdSettings> loadAdSettings(const std::filesystem::path& file, std::string& error) {
  std::string text, why;
  if (readWholeFile(file, kSettingsFileLimit, text, why) != ReadFault::None) {
    error = "ads: '" + file.string() + "' " + why;
    return std::nullopt;
  }
  return parseAdSettings(text, file.string(), error);
}

}  // namespace engine
