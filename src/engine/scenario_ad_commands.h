// The scenario commands that drive the simulated ad networks and check what they show:
//   ad nimbo load interstitial|rewarded ok | fail MESSAGE     ad nimbo finish rewarded earned|left
//   ad nimbo close interstitial     ad quill ready yes|no     ad quill finish finished|skipped|failed
//   expect ad banner|banner-medium|interstitial|rewarded|quill shown|hidden
//   expect ad loads nimbo-interstitial|nimbo-rewarded N
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ad_networks.h"

namespace engine {

struct AdCommandHooks {
  // An expectation: whether it held and, when it did not, what was found.
  std::function<void(bool held, const std::string& found)> expectation;
  // A command the networks could not carry out (nothing was being shown, say).
  std::function<void(const std::string& what)> failure;
};

// Runs an "ad ..." command or an "expect ad ..." check (`w` is the line's words). False when the line
// is malformed, with the reason in `error`.
bool runAdCommand(ScriptedAds* ads, const std::vector<std::string>& w, const std::string& line,
                  const AdCommandHooks& hooks, std::string& error);

}  // namespace engine
