// Loading "GamePlay" in a process that has never read it: the wait a player has at the first mission
// after starting the game, with nothing in the file cache of our own parse and no warm allocator.
#pragma once

namespace bench_support {
inline constexpr const char* kColdLoadChildFlag = "--cold-load-child";
// In the child: start the host, load the scene once, print both times in nanoseconds; 0 on success.
int runColdLoadChild();
}  // namespace bench_support
