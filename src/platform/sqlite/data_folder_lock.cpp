/*
 * Takes a non-blocking exclusive flock on a file beside the store and keeps the descriptor open,
 * as closing it releases the lock. take() returns either Held with a descriptor, or HeldByOther or
 * Unavailable without one. Moves hand the descriptor on, so that one object closes it.
 */
#include "platform/sqlite/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// An empty file, a failed read or text that gives no positive number yields 0.
pid_t readHolder(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  const long pid = std::strtol(text, nullptr, 10);
  return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

fs::path DataFolderLock::lockFileOf(const fs::path& storeFile) {
  fs::path lock = storeFile;
  // Appends to the file name, so progress.db gives progress.db.lock in the same folder.
  lock += ".lock";
  return lock;
}

DataFolderLock DataFolderLock::take(const fs::path& storeFile) {
  DataFolderLock lock;
  const fs::path path = lockFileOf(storeFile);
  // There is no O_TRUNC because the file may hold a running copy's id. O_CLOEXEC keeps a program
  // started from here from inheriting the descriptor and with it the lock.
  lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (lock.fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    lock.unwritable_ = true;
    // An existing lock file in a folder this copy cannot write still tells whether another copy runs.
    lock.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (lock.fd_ < 0) {
    lock.failure_ = "cannot open " + path.string() + ": " + std::strerror(errno);
    return lock;
  }
  if (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      lock.state_ = State::HeldByOther;
      lock.holder_ = readHolder(lock.fd_);
    } else {
      lock.failure_ = "cannot lock " + path.string() + ": " + std::strerror(errno);
    }
    ::close(lock.fd_);
    lock.fd_ = -1;
    return lock;
  }
  lock.state_ = State::Held;
  // Written only once the lock is held, so a copy that loses never overwrites the holder's id. A
  // descriptor from the read-only fallback cannot be written.
  if (!lock.unwritable_) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock.fd_, 0) != 0 || ::pwrite(lock.fd_, pid.data(), pid.size(), 0) < 0) {
      // The id is only for the other copy's message; the lock itself holds.
    }
  }
  return lock;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

// Leaves -1 behind, so the source's destructor does not close the descriptor and drop the lock.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(other.state_),
      holder_(other.holder_),
      unwritable_(other.unwritable_),
      failure_(std::move(other.failure_)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    // Releases the lock this object held before taking over the other's.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    state_ = other.state_;
    holder_ = other.holder_;
    unwritable_ = other.unwritable_;
    failure_ = std::move(other.failure_);
  }
  return *this;
}

}  // namespace engine
