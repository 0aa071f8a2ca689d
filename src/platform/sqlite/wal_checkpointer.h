// Folds the store's write-ahead log back into the main file on a thread of its own, with its own
// connection, so that the game thread's frame commit is only ever an append to the log. Asked for by
// the game thread (the log has grown, a scene changed) without waiting; it runs passive checkpoints,
// which never block a commit. In the browser (no threads) the same checkpoint runs as a job of the
// page's main loop between frames (wal_checkpointer_main_loop.cpp).
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
 public:
  // Starts the thread; the connection is opened there, on the store file that must already exist.
  explicit WalCheckpointer(std::filesystem::path file);
  // Stops the thread after any checkpoint in progress and closes its connection.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Asks for one checkpoint soon. Never blocks and never allocates; safe from the game thread.
  void request();
  // Held while a checkpoint runs: the store takes it to run a checkpoint of its own (a flush), which
  // SQLite refuses while another connection checkpoints.
  std::mutex& checkpointLock() { return running_; }
  // Checkpoints finished since start (for tests).
  unsigned completed() const { return completed_.load(std::memory_order_acquire); }
  // The SQLite result code of a failure not yet reported, then 0; the thread never logs itself (the
  // log belongs to the game thread). SQLITE_CANTOPEN means the second connection could not be opened.
  int takeFailure() { return failure_.exchange(0, std::memory_order_acq_rel); }

 private:
  void run();
#ifdef __EMSCRIPTEN__
  static void onTimer(void* self);
  sqlite3* db_ = nullptr;
  int timer_ = 0;
#endif

  std::filesystem::path file_;
  std::atomic<bool> wanted_{false};
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> completed_{0};
  std::atomic<int> failure_{0};
  std::mutex running_;
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace engine
