// A lock on the store's data folder, held for as long as a copy of the game keeps its store open there,
// so that a second copy on the same folder notices the first instead of saving over its progress. It is
// an advisory lock (flock) on a small file beside the store that holds the holder's process id; the
// system lets it go when the process ends, however it ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  enum class State {
    Held,         // this copy holds the folder
    HeldByOther,  // another copy holds it: this one must not write
    Unavailable,  // no lock could be taken (a read-only folder, a file system without locks)
  };

  DataFolderLock() = default;
  // Tries once, without waiting, to lock the folder of `storeFile`.
  static DataFolderLock take(const std::filesystem::path& storeFile);
  ~DataFolderLock();
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  // The holder's process id as it wrote it in the lock file (0 when unknown), for HeldByOther.
  pid_t holder() const { return holder_; }
  // Why no lock could be taken, for Unavailable.
  const std::string& failure() const { return failure_; }
  // Whether the reason for Unavailable also means nothing could be written there anyway.
  bool folderUnwritable() const { return unwritable_; }

  static std::filesystem::path lockFileOf(const std::filesystem::path& storeFile);

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  pid_t holder_ = 0;
  bool unwritable_ = false;
  std::string failure_;
};

}  // namespace engine
