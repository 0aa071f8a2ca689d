// The simulated ad networks: tell them how a load or a video ends, and check what they show.
//   ad nimbo load interstitial|rewarded ok | fail MESSAGE     ad nimbo finish rewarded earned|left
//   ad nimbo close interstitial     ad quill ready yes|no     ad quill finish finished|skipped|failed
//   expect ad banner|banner-medium|interstitial|rewarded|quill shown|hidden
//   expect ad loads nimbo-interstitial|nimbo-rewarded|nimbo-banner|nimbo-banner-medium N
//   expect ad unit banner|banner-medium|interstitial|rewarded ID
//   expect ad quill initialised N [GAMEID]     expect ad requests-distinct
// Each answer is raised on the networks' own thread and handled in the next frame.
#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

using engine::AdSlot;
using engine::ScriptedAds;

ScriptedAds* networks(Command& c) {
  ScriptedAds* ads = c.runner().scriptedAds();
  if (!ads) c.malformed("this run has no simulated ad networks");
  return ads;
}

void nimbo(Command& c) {
  ScriptedAds* ads = networks(c);
  if (!ads) return;
  std::string why;
  bool done;
  const std::string& verb = c.word(2);
  const std::string& what = c.word(3);
  if (verb == "load" && (what == "interstitial" || what == "rewarded") &&
      ((c.word(4) == "ok" && c.size() == 5) || (c.word(4) == "fail" && c.size() >= 6))) {
    const bool ok = c.word(4) == "ok";
    done = ads->answerLoad(what == "interstitial" ? AdSlot::Interstitial : AdSlot::Rewarded, ok,
                           ok ? std::string{} : c.rest(5), why);
  } else if (verb == "finish" && what == "rewarded" && c.size() == 5 &&
             (c.word(4) == "earned" || c.word(4) == "left")) {
    done = ads->finishRewarded(c.word(4) == "earned", why);
  } else if (verb == "close" && what == "interstitial" && c.size() == 4) {
    done = ads->closeInterstitial(why);
  } else {
    return c.malformed(
        "usage: ad nimbo load interstitial|rewarded ok, ad nimbo load interstitial|rewarded fail MESSAGE, "
        "ad nimbo finish rewarded earned|left, or ad nimbo close interstitial");
  }
  if (!done) c.fail(why);
}

void quill(Command& c) {
  ScriptedAds* ads = networks(c);
  if (!ads) return;
  if (c.size() == 4 && c.word(2) == "ready" && (c.word(3) == "yes" || c.word(3) == "no"))
    return ads->setSecondReady(c.word(3) == "yes");
  static const std::pair<const char*, engine::VideoResult> results[] = {
      {"finished", engine::VideoResult::Finished},
      {"skipped", engine::VideoResult::Skipped},
      {"failed", engine::VideoResult::Failed}};
  if (c.size() == 4 && c.word(2) == "finish") {
    for (const auto& [name, result] : results) {
      if (c.word(3) != name) continue;
      std::string why;
      if (!ads->finishSecondVideo(result, why)) c.fail(why);
      return;
    }
  }
  c.malformed("usage: ad quill ready yes|no, or ad quill finish finished|skipped|failed");
}

const std::pair<const char*, AdSlot> kSlots[] = {{"banner", AdSlot::Banner},
                                                 {"banner-medium", AdSlot::BannerMedium},
                                                 {"interstitial", AdSlot::Interstitial},
                                                 {"rewarded", AdSlot::Rewarded},
                                                 {"quill", AdSlot::SecondVideo}};

bool slotNamed(const std::string& name, AdSlot& out) {
  for (const auto& [n, slot] : kSlots)
    if (name == n) {
      out = slot;
      return true;
    }
  return false;
}

// "expect ad loads nimbo-ADVERT N": the loads asked of one advert of the first network so far.
void expectLoads(Command& c, ScriptedAds& ads) {
  AdSlot slot;
  const std::string& which = c.word(3);
  const bool named =
      which.rfind("nimbo-", 0) == 0 && slotNamed(which.substr(6), slot) && slot != AdSlot::SecondVideo;
  if (c.size() != 5 || !named)
    return c.malformed(
        "usage: expect ad loads nimbo-interstitial|nimbo-rewarded|nimbo-banner|nimbo-banner-medium N");
  int n;
  if (!c.intWord(4, n, 0, 1000000000)) return;
  const int got = ads.loadsRequested(slot);
  c.expect(got == n, std::to_string(got));
}

// "expect ad unit banner|banner-medium|interstitial|rewarded ID": the unit identifier the game gave it.
void expectUnit(Command& c, ScriptedAds& ads) {
  AdSlot slot;
  if (c.size() != 5 || !slotNamed(c.word(3), slot) || slot == AdSlot::SecondVideo)
    return c.malformed("usage: expect ad unit banner|banner-medium|interstitial|rewarded ID");
  const std::string got = ads.unitId(slot);
  c.expect(got == c.word(4), "'" + got + "'");
}

// "expect ad quill initialised N [GAMEID]": how often the second network was initialised, and with
// which game identifier last.
void expectQuillInitialised(Command& c, ScriptedAds& ads) {
  int n;
  if ((c.size() != 5 && c.size() != 6) || c.word(3) != "initialised")
    return c.malformed("usage: expect ad quill initialised N [GAMEID]");
  if (!c.intWord(4, n, 0, 1000000000)) return;
  const int got = ads.secondInitializations();
  const std::string id = ads.secondGameId();
  const bool idOk = c.size() == 5 || id == c.word(5);
  c.expect(got == n && idOk, std::to_string(got) + " times, game identifier '" + id + "'");
}

void expectAd(Command& c) {
  ScriptedAds* ads = networks(c);
  if (!ads) return;
  const std::string& what = c.word(2);
  if (what == "loads") return expectLoads(c, *ads);
  if (what == "unit") return expectUnit(c, *ads);
  if (what == "quill" && c.word(3) == "initialised") return expectQuillInitialised(c, *ads);
  if (what == "requests-distinct" && c.size() == 3) {
    std::string found;
    const bool distinct = ads->requestsDistinct(found);
    return c.expect(distinct, found);
  }
  AdSlot slot;
  if (c.size() == 4 && (c.word(3) == "shown" || c.word(3) == "hidden") && slotNamed(what, slot)) {
    const bool shown = ads->shown(slot);
    return c.expect(shown == (c.word(3) == "shown"), shown ? "shown" : "hidden");
  }
  c.malformed(
      "usage: expect ad banner|banner-medium|interstitial|rewarded|quill shown|hidden, expect ad loads "
      "nimbo-ADVERT N, expect ad unit ADVERT ID, expect ad quill initialised N [GAMEID], or expect ad "
      "requests-distinct");
}

const bool registered = addCommands({{"ad nimbo", nimbo}, {"ad quill", quill}, {"expect ad", expectAd}});

}  // namespace

}  // namespace scenario
