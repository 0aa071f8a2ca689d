// Files that are not what a reader expects: a folder, a FIFO nobody writes to, a device that never
// ends, a sparse file of gigabytes, where a small regular file belongs. Each reader must refuse them
// at once, by what they are, naming the file.
#pragma once

#include <fcntl.h>     // open, to unblock a reader stuck on a FIFO
#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // truncate, close

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace testing_support {

struct HostileFile {
  const char* what;
  std::filesystem::path path;
};

// Makes each kind of hostile file under `dir`, every one named `name` in its own sub-folder.
inline std::vector<HostileFile> makeHostileFiles(const std::filesystem::path& dir, const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<HostileFile> files;
  auto place = [&](const char* what) {
    const fs::path p = dir / what / name;
    fs::create_directories(p.parent_path());
    files.push_back({what, p});
    return p;
  };
  fs::create_directories(place("folder"));
  ::mkfifo(place("fifo").c_str(), 0600);
  fs::create_symlink("/dev/zero", place("device"));
  const fs::path huge = place("huge");
  { std::ofstream(huge) << "{"; }
  // Three gigabytes that take no room on the disk: larger than any reader may take.
  if (::truncate(huge.c_str(), 3ll << 30) != 0) files.pop_back();
  return files;
}

inline std::filesystem::path fifoIn(const std::vector<HostileFile>& files) {
  for (const auto& f : files)
    if (std::string(f.what) == "fifo") return f.path;
  return {};
}

// Runs `read` and reports false when it has not returned within a few seconds (a reader blocked on
// the FIFO); the FIFO is then opened for writing and closed, so the reader sees its end and the test
// can finish.
inline bool returnsPromptly(const std::function<void()>& read, const std::filesystem::path& fifo) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    done.get();
    return true;
  }
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  done.wait();
  return false;
}

}  // namespace testing_support
