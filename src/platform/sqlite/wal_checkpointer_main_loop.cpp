// The store's background checkpoint as a job of the browser page's main loop: a request sets a timer
// that runs one passive checkpoint on the second connection between two frames.
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#include <sqlite3.h>

#include "platform/sqlite/wal_checkpointer.h"

namespace engine {

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : file_(std::move(file)) {
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    failure_.store(SQLITE_CANTOPEN, std::memory_order_release);
    sqlite3_close(db_);
    db_ = nullptr;
  } else if (const int rc =
                 sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
             rc != SQLITE_OK) {
    failure_.store(rc, std::memory_order_release);
  }
}

WalCheckpointer::~WalCheckpointer() {
  if (timer_) emscripten_clear_timeout(timer_);
  sqlite3_close(db_);
}

void WalCheckpointer::request() {
  if (wanted_.exchange(true, std::memory_order_acq_rel)) return;  // already asked for
  timer_ = emscripten_set_timeout(&WalCheckpointer::onTimer, 0, this);
}

void WalCheckpointer::onTimer(void* self) {
  auto* c = static_cast<WalCheckpointer*>(self);
  c->timer_ = 0;
  c->run();
}

void WalCheckpointer::run() {
  wanted_.store(false, std::memory_order_release);
  if (!db_) return;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) failure_.store(rc, std::memory_order_release);
  completed_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace engine
#endif
