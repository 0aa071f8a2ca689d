#include "engine/file_read.h"

#include <fcntl.h>     // Required for: open(), O_NONBLOCK
#include <sys/stat.h>  // Required for: stat(), fstat()
#include <unistd.h>    // Required for: read(), close()

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Why a file that is not a regular one is refused, by what it is.
const char* notRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

std::string tooLarge(unsigned long long bytes, const FileLimit& limit, bool whileReading) {
  const std::string most = std::string(limit.kind) + " may hold (" + std::to_string(limit.bytes) + ")";
  return whileReading ? "grew while being read past what " + most
                      : "is " + std::to_string(bytes) + " bytes, more than " + most;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads the whole file, or with `head` only its first `limit.bytes` bytes (however large it is).
template <typename Bytes>
ReadFault readInto(const std::filesystem::path& file, const FileLimit& limit, bool head, Bytes& out,
                   std::string& why) {
  out.clear();
  // Looked at before opening, so a device or FIFO is never opened at all.
  struct stat before {};
  if (::stat(file.c_str(), &before) != 0) {
    const int error = errno;
    const bool missing = error == ENOENT || error == ENOTDIR;
    why = missing ? "does not exist" : std::string("cannot be read (") + std::strerror(error) + ")";
    return missing ? ReadFault::Missing : ReadFault::Unreadable;
  }
  if (!S_ISREG(before.st_mode)) {
    why = notRegular(before.st_mode);
    return ReadFault::NotRegular;
  }
  // Non-blocking, so that a file swapped for a FIFO after the look above cannot hang the open.
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    why = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return ReadFault::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = notRegular(st.st_mode);
    return ReadFault::NotRegular;
  }
  if (!head && static_cast<unsigned long long>(st.st_size) > limit.bytes) {
    why = tooLarge(static_cast<unsigned long long>(st.st_size), limit, false);
    return ReadFault::TooLarge;
  }
  // The file may still grow (or shrink) while it is read: read to its end, never past the limit.
  out.resize(std::min(static_cast<std::size_t>(st.st_size), limit.bytes) + 1);
  std::size_t have = 0;
  for (;;) {
    if (head && have >= limit.bytes) break;
    if (have == out.size()) {
      if (have > limit.bytes) {
        out.clear();
        why = tooLarge(have, limit, true);
        return ReadFault::TooLarge;
      }
      out.resize(std::min(out.size() * 2 + 4096, limit.bytes + 1));
    }
    const ssize_t got = ::read(fd.get(), out.data() + have, out.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      out.clear();
      why = std::string("cannot be read (") + std::strerror(errno) + ")";
      return ReadFault::Unreadable;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (head) have = std::min(have, limit.bytes);
  if (have > limit.bytes) {
    out.clear();
    why = tooLarge(have, limit, true);
    return ReadFault::TooLarge;
  }
  out.resize(have);
  return ReadFault::None;
}

}  // namespace

ReadFault readWholeFile(const std::filesystem::path& file, const FileLimit& limit, std::string& out,
                        std::string& why) {
  return readInto(file, limit, false, out, why);
}

ReadFault readWholeFile(const std::filesystem::path& file, const FileLimit& limit,
                        std::vector<std::uint8_t>& out, std::string& why) {
  return readInto(file, limit, false, out, why);
}

ReadFault readFileHead(const std::filesystem::path& file, std::size_t bytes, std::vector<std::uint8_t>& out,
                       std::string& why) {
  return readInto(file, FileLimit{"a file", bytes}, true, out, why);
}

}  // namespace engine
