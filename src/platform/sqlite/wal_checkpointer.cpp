// The desktop form: a thread of its own (the browser's is wal_checkpointer_main_loop.cpp).
#ifndef __EMSCRIPTEN__
#include "platform/sqlite/wal_checkpointer.h"

#include <sqlite3.h>

namespace engine {

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : file_(std::move(file)) {
  thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
  stop_.store(true, std::memory_order_release);
  wanted_.store(true, std::memory_order_release);
  wanted_.notify_one();
  thread_.join();
}

void WalCheckpointer::request() {
  if (wanted_.exchange(true, std::memory_order_acq_rel)) return;  // already asked for
  wanted_.notify_one();
}

void WalCheckpointer::run() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    failure_.store(SQLITE_CANTOPEN, std::memory_order_release);
    sqlite3_close(db);
    db = nullptr;
  } else if (const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
             rc != SQLITE_OK) {
    // A connection only finds the log once it has read the file; until then a checkpoint does nothing.
    failure_.store(rc, std::memory_order_release);
  }
  while (true) {
    wanted_.wait(false, std::memory_order_acquire);
    if (stop_.load(std::memory_order_acquire)) break;
    wanted_.store(false, std::memory_order_release);
    if (!db) continue;
    std::lock_guard<std::mutex> hold(running_);
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy means another checkpoint or a reader got in the way: the next request tries again.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) failure_.store(rc, std::memory_order_release);
    completed_.fetch_add(1, std::memory_order_acq_rel);
  }
  sqlite3_close(db);
}

}  // namespace engine
#endif
