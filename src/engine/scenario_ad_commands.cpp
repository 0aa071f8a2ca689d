/*
 * Turns the words of an `ad` or `expect ad` line into calls on the scripted ad networks.
 * runAdCommand picks a handler by the first two words, and the handler checks the shape of the
 * line before it touches the networks. Two outcomes stay apart: a malformed line returns false
 * with the reason in `error`, while a well-formed line returns true and reports a refused command
 * or the result of a check through the hooks.
 */
#include "engine/scenario_ad_commands.h"

#include <cstdlib>

namespace engine {

namespace {

// The result is false whatever the reason, so a handler can set `error` and leave in one
// statement.
bool bad(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// The text of the line after its first `n` words, as written.
std::string restAfterWords(const std::string& line, size_t n) {
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return {};
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  // With n = 5, `ad nimbo load rewarded fail no  fill` has `pos` just after `fail` here, so the
  // result is `no  fill` with its double space kept, which joining the split words would lose.
  pos = line.find_first_not_of(" \t", pos);
  return pos == std::string::npos ? std::string{} : line.substr(pos);
}

bool slotNamed(const std::string& name, AdSlot& slot) {
  static const std::pair<const char*, AdSlot> names[] = {{"banner", AdSlot::Banner},
                                                         {"banner-medium", AdSlot::BannerMedium},
                                                         {"interstitial", AdSlot::Interstitial},
                                                         {"rewarded", AdSlot::Rewarded},
                                                         {"quill", AdSlot::SecondVideo}};
  for (const auto& [n, s] : names)
    if (name == n) {
      slot = s;
      return true;
    }
  return false;
}

bool expectAd(ScriptedAds& ads, const std::vector<std::string>& w, const AdCommandHooks& hooks,
              std::string& error) {
  if (w.size() == 5 && w[2] == "loads") {
    // Any other name becomes Rewarded for a moment; the check below turns it away before `slot` is
    // used.
    const AdSlot slot = w[3] == "nimbo-interstitial" ? AdSlot::Interstitial : AdSlot::Rewarded;
    if (w[3] != "nimbo-interstitial" && w[3] != "nimbo-rewarded")
      return bad(error, "usage: expect ad loads nimbo-interstitial|nimbo-rewarded N");
    char* end = nullptr;
    const long n = std::strtol(w[4].c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so `3x` leaves `end` on the x. The upper
    // bound also refuses a number too long for a long, which strtol clamps to the largest one.
    if (w[4].empty() || *end != '\0' || n < 0 || n > 1000000)
      return bad(error, "'" + w[4] + "' is not a count");
    const int got = ads.loadsRequested(slot);
    hooks.expectation(got == n, std::to_string(got));
    return true;
  }
  AdSlot slot;
  // The size is tested first because the words after it are read by index; slotNamed fills `slot`
  // only when it returns true.
  if (w.size() != 4 || !slotNamed(w[2], slot) || (w[3] != "shown" && w[3] != "hidden"))
    return bad(error,
               "usage: expect ad banner|banner-medium|interstitial|rewarded|quill shown|hidden, "
               "or expect ad loads nimbo-interstitial|nimbo-rewarded N");
  const bool shown = ads.shown(slot);
  hooks.expectation(shown == (w[3] == "shown"), shown ? "shown" : "hidden");
  return true;
}

bool nimbo(ScriptedAds& ads, const std::vector<std::string>& w, const std::string& line,
           const AdCommandHooks& hooks, std::string& error) {
  std::string why;
  bool done = true;
  // A failure message may run to many words or be absent, so only `ok` demands exactly five words.
  if (w.size() >= 5 && w[2] == "load" && (w[3] == "interstitial" || w[3] == "rewarded") &&
      ((w[4] == "ok" && w.size() == 5) || w[4] == "fail")) {
    const AdSlot slot = w[3] == "interstitial" ? AdSlot::Interstitial : AdSlot::Rewarded;
    done = ads.answerLoad(slot, w[4] == "ok", w[4] == "ok" ? std::string{} : restAfterWords(line, 5), why);
  } else if (w.size() == 5 && w[2] == "finish" && w[3] == "rewarded" &&
             (w[4] == "earned" || w[4] == "left")) {
    done = ads.finishRewarded(w[4] == "earned", why);
  } else if (w.size() == 4 && w[2] == "close" && w[3] == "interstitial") {
    done = ads.closeInterstitial(why);
  } else {
    return bad(error,
               "usage: ad nimbo load interstitial|rewarded ok|fail MESSAGE, ad nimbo finish rewarded "
               "earned|left, or ad nimbo close interstitial");
  }
  // A refusal by the networks is a failure of the run, not of the line, so the result is still
  // true.
  if (!done) hooks.failure(why);
  return true;
}

bool quill(ScriptedAds& ads, const std::vector<std::string>& w, const AdCommandHooks& hooks,
           std::string& error) {
  if (w.size() == 4 && w[2] == "ready" && (w[3] == "yes" || w[3] == "no")) {
    ads.setSecondReady(w[3] == "yes");
    return true;
  }
  static const std::pair<const char*, VideoResult> results[] = {{"finished", VideoResult::Finished},
                                                                {"skipped", VideoResult::Skipped},
                                                                {"failed", VideoResult::Failed}};
  if (w.size() == 4 && w[2] == "finish") {
    for (const auto& [name, result] : results) {
      if (w[3] != name) continue;
      std::string why;
      if (!ads.finishSecondVideo(result, why)) hooks.failure(why);
      return true;
    }
  }
  return bad(error, "usage: ad quill ready yes|no, or ad quill finish finished|skipped|failed");
}

}  // namespace

bool runAdCommand(ScriptedAds* ads, const std::vector<std::string>& w, const std::string& line,
                  const AdCommandHooks& hooks, std::string& error) {
  if (!ads) return bad(error, "this run has no simulated ad networks");
  // Reads the first word unchecked: `w` must not be empty.
  if (w[0] == "expect") return expectAd(*ads, w, hooks, error);
  if (w.size() >= 2 && w[1] == "nimbo") return nimbo(*ads, w, line, hooks, error);
  if (w.size() >= 2 && w[1] == "quill") return quill(*ads, w, hooks, error);
  return bad(error, "usage: ad nimbo ... or ad quill ...");
}

}  // namespace engine
