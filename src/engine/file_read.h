// Reading whole files from outside the game (settings, scenes, scenarios, pictures, sounds) without
// trusting them: only regular files are read (a folder, a FIFO or a device is refused by what it is,
// and opening never waits on a FIFO's writer), and each kind of file has a size past which it is
// refused before and while it is read, so /dev/zero or a file of gigabytes costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// What a kind of file is called in messages, and the most bytes it may hold.
struct FileLimit {
  const char* kind;
  std::size_t bytes;
};

// Far above what the game ships (its largest scene is under a megabyte, its sounds and pictures a few
// hundred kilobytes) and far below what would stall a frame or the machine.
inline constexpr FileLimit kSettingsFileLimit{"a settings file", 256u << 10};
inline constexpr FileLimit kSceneFileLimit{"a scene file", 32u << 20};
inline constexpr FileLimit kScenarioFileLimit{"a scenario", 8u << 20};
inline constexpr FileLimit kPictureFileLimit{"a picture", 32u << 20};
inline constexpr FileLimit kSoundFileLimit{"a sound", 64u << 20};
inline constexpr FileLimit kShaderFileLimit{"a shader", 1u << 20};

enum class ReadFault {
  None,
  Missing,     // nothing by that name
  NotRegular,  // a folder, FIFO, socket or device
  TooLarge,    // more bytes than its kind may hold
  Unreadable,  // no permission, an I/O error
};

// Reads all of `file` into `out`. On a fault `out` is left empty and `why` says what is wrong in a few
// words ("is a folder, not a file", "is 3221225472 bytes, more than a scene file may hold (33554432)");
// the caller names the file and its subsystem.
ReadFault readWholeFile(const std::filesystem::path& file, const FileLimit& limit, std::string& out,
                        std::string& why);
ReadFault readWholeFile(const std::filesystem::path& file, const FileLimit& limit,
                        std::vector<std::uint8_t>& out, std::string& why);

// The first `bytes` bytes of a regular file (fewer when it is shorter), for a look at a header.
ReadFault readFileHead(const std::filesystem::path& file, std::size_t bytes, std::vector<std::uint8_t>& out,
                       std::string& why);

}  // namespace engine
