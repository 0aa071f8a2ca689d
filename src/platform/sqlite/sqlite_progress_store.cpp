#include "platform/sqlite/sqlite_progress_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/log.h"
#include "platform/sqlite/wal_checkpointer.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// 'KRVL' in the SQLite header marks the file as ours, so another program's database is never mistaken
// for a progress store.
constexpr int kApplicationId = 0x4B52564C;
constexpr int kOpenBusyTimeoutMs = 1000;
// Pages in the write-ahead log after which the background thread is asked to fold it into the file
// (SQLite's own automatic checkpoint, which would run inside a frame commit, is off).
constexpr int kCheckpointPages = 256;
// How long a flush waits for another connection's checkpoint to let go of the log.
constexpr int kFlushBusyTimeoutMs = 2000;
// How many unsaved keys the quit message names before it only counts the rest.
constexpr std::size_t kUnsavedKeysNamed = 20;

// No CHECK on kind: a constraint that can fail mid-upsert makes SQLite keep a statement journal for every
// write, which made a frame commit ten times slower. The loader checks kinds instead.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL, "
    "value) WITHOUT ROWID";

const char* kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Int:
      return "int";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "string";
  }
  return "int";
}

const char* columnTypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real number";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "null";
  }
}

std::string columnString(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

bool sameFloat(float a, float b) {
  std::uint32_t x = 0, y = 0;  // the same bits (std::bit_cast is not in every C++ library yet)
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

constexpr std::string_view kSideFiles[] = {"-wal", "-shm", "-journal"};

bool pathTaken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames the file and its SQLite side files to a name beside it that nothing uses yet. Returns the new
// name of the main file, or an empty path with the reason when something could not be moved.
fs::path moveAside(const fs::path& file, std::string& failure) {
  const fs::path base = withSuffix(file, ".corrupt-" + utcStamp());
  for (int n = 1; n < 1000; ++n) {
    const fs::path target = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
    bool taken = pathTaken(target);
    for (std::string_view side : kSideFiles) taken = taken || pathTaken(withSuffix(target, side));
    if (taken) continue;

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
      failure = "could not rename it: " + ec.message();
      return {};
    }
    for (std::string_view side : kSideFiles) {
      const fs::path from = withSuffix(file, side);
      if (!pathTaken(from)) continue;
      fs::rename(from, withSuffix(target, side), ec);
      // A stale log left beside a fresh store would be replayed into it, so this is as bad as failing.
      if (ec) {
        failure =
            "moved it to " + target.string() + " but could not rename " + from.string() + ": " + ec.message();
        return {};
      }
    }
    return target;
  }
  failure = "every name for the moved-aside copy is taken";
  return {};
}

// A file name as an SQLite URI path: '%', '?' and '#' would otherwise end or change the path.
std::string uriPath(const fs::path& file) {
  std::string out;
  for (char c : fs::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// A 0-byte main file that no log beside it can fill in: SQLite would silently take it for a new store.
bool isEmptyFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != 0 || ec) return false;
  const fs::path log = withSuffix(file, "-wal");
  return !fs::exists(log, ec) || fs::file_size(log, ec) == 0;
}

void syncFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path SqliteProgressStore::defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "korvalen";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  }
  if (home && *home) return fs::path(home) / ".local" / "share" / "korvalen";
  Log::warning("store: neither XDG_DATA_HOME nor HOME is set; keeping progress in ./korvalen");
  return fs::path("korvalen");
}

fs::path SqliteProgressStore::fileInDataDir(const fs::path& dataDir) { return dataDir / kFileName; }

SqliteProgressStore::SqliteProgressStore(fs::path file) : file_(std::move(file)) {}

SqliteProgressStore::~SqliteProgressStore() {
  commitFrame();
  reportUnsaved();
  closeDb(true);
}

void SqliteProgressStore::reportUnsaved() {
  std::vector<std::string_view> keys;
  for (const auto& [key, e] : values_)
    if (e.dirty || e.unsaved) keys.push_back(key);
  if (keys.empty()) return;
  std::sort(keys.begin(), keys.end());
  std::string named;
  for (std::size_t i = 0; i < keys.size() && i < kUnsavedKeysNamed; ++i)
    named.append(i ? ", " : "").append(keys[i]);
  if (keys.size() > kUnsavedKeysNamed)
    named += " and " + std::to_string(keys.size() - kUnsavedKeysNamed) + " more";
  Log::error("store: these changes could not be saved to " + file_.string() + " and are lost: " + named);
}

unsigned SqliteProgressStore::backgroundCheckpoints() const {
  return checkpointer_ ? checkpointer_->completed() : 0;
}

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::open(const fs::path& file) {
  std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(file));
  const std::string name = file.string();

  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      Log::error("store: could not create the folder " + file.parent_path().string() + " for " + name + " (" +
                 ec.message() + "); progress will not be saved this session");
      return store;
    }
  }

  std::string reason;
  OpenResult result = OpenResult::Ready;
  if (isEmptyFile(file)) {
    result = OpenResult::NotAStore;
    reason = "the file is empty (0 bytes)";
  } else {
    result = store->openFile(reason);
  }
  if (result == OpenResult::NotAStore) {
    store->closeDb(false);
    std::string failure;
    const fs::path moved = moveAside(file, failure);
    if (moved.empty()) {
      Log::error("store: progress file " + name + " is not a readable progress store (" + reason + ") and " +
                 failure + "; progress will not be saved this session");
      return store;
    }
    Log::warning("store: progress file " + name + " is not a readable progress store (" + reason +
                 "); moved it to " + moved.string() + " and started fresh");
    reason.clear();
    result = store->openFile(reason);
  }
  if (result != OpenResult::Ready) {
    store->closeDb(false);
    // The saved progress may still be readable though nothing can be written (a full disk, a
    // read-only file): play with it rather than from nothing.
    std::string readReason;
    if (store->readWithoutWriting(readReason)) {
      Log::error("store: cannot save progress to " + name + " (" + reason +
                 "); playing with the progress saved there, but nothing from this session will be saved");
    } else {
      Log::error("store: could not open progress file " + name + " (" + reason +
                 "); progress will not be saved this session");
    }
    return store;
  }
  store->startCheckpointer();
  return store;
}

bool SqliteProgressStore::readWithoutWriting(std::string& reason) {
  values_.clear();
  dirty_.clear();
  std::error_code ec;
  if (!fs::is_regular_file(file_, ec) || fs::file_size(file_, ec) == 0) return false;
  // readonly_shm: the shared-memory index beside the log is read, never created or grown, so this
  // works where nothing can be written, and still sees what the log holds.
  const std::string uri = "file:" + uriPath(file_) + "?mode=ro&readonly_shm=1";
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr);
  bool ok = rc == SQLITE_OK;
  if (ok) {
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kApplicationId;
    sqlite3_finalize(st);
    st = nullptr;
    ok = ok && sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM progress LIMIT 0", -1, &st, nullptr) ==
                   SQLITE_OK;
    sqlite3_finalize(st);
  }
  if (ok) loadRows();
  if (!ok) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  // Nothing is written from here on: the values live in memory and the connection is not needed.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
  return ok;
}

void SqliteProgressStore::startCheckpointer() {
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  const bool wal = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
                   sqlite3_step(st) == SQLITE_ROW && columnString(st, 0) == "wal";
  sqlite3_finalize(st);
  if (!wal) return;
  // SQLite's own checkpoints would run inside a frame commit every few hundred commits, a dropped
  // frame each time; a thread of our own runs them instead, when the log has grown and at scene
  // changes, and closing the store at quit folds in the rest.
  sqlite3_wal_hook(db_, &SqliteProgressStore::onLogCommit, this);
  checkpointer_ = std::make_unique<WalCheckpointer>(file_);
}

int SqliteProgressStore::onLogCommit(void* store, sqlite3*, const char*, int pages) {
  // `pages` is the length of the log, which only drops when a commit starts it over after a
  // checkpoint has folded all of it in: ask once per kCheckpointPages of growth, not every commit.
  auto* self = static_cast<SqliteProgressStore*>(store);
  if (pages < self->lastLogPages_) self->nextCheckpointAt_ = kCheckpointPages;
  self->lastLogPages_ = pages;
  if (pages >= self->nextCheckpointAt_ && self->checkpointer_) {
    self->checkpointer_->request();
    self->nextCheckpointAt_ = pages + kCheckpointPages;
  }
  return SQLITE_OK;
}

void SqliteProgressStore::checkpointSoon() {
  if (checkpointer_) checkpointer_->request();
}

int SqliteProgressStore::countStatement(unsigned type, void* store, void*, void*) {
  if (type == SQLITE_TRACE_STMT) ++static_cast<SqliteProgressStore*>(store)->statementsRun_;
  return 0;
}

SqliteProgressStore::OpenResult SqliteProgressStore::openFile(std::string& reason) {
  values_.clear();
  dirty_.clear();
  std::error_code ec;
  const bool existed = fs::exists(file_, ec);

  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  auto fail = [&](int code) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenResult::NotAStore
                                                                 : OpenResult::Unusable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteProgressStore::countStatement, this);
  // Until the file is known to be ours, closing must not fold its log into it: a foreign or damaged file
  // is moved aside byte for byte.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another copy of the game may be in the middle of a commit.
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);

  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return OpenResult::Unusable;
  }

  sqlite3_stmt* st = nullptr;
  auto query = [&](const char* sql) {
    sqlite3_finalize(st);
    st = nullptr;
    int prc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    return prc != SQLITE_OK ? prc : sqlite3_step(st);
  };
  auto finish = [&](OpenResult r) {
    sqlite3_finalize(st);
    st = nullptr;
    return r;
  };

  rc = query("PRAGMA quick_check");
  if (rc != SQLITE_ROW) return finish(fail(rc));
  if (std::string verdict = columnString(st, 0); verdict != "ok") {
    // The report can run to many lines; the first few say enough for a log line.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
    reason = "integrity check failed: " + verdict;
    return finish(OpenResult::NotAStore);
  }

  rc = query("PRAGMA application_id");
  if (rc != SQLITE_ROW) return finish(fail(rc));
  if (int id = sqlite3_column_int(st, 0); id != 0 && id != kApplicationId) {
    reason = "it belongs to another program, application id " + std::to_string(id);
    return finish(OpenResult::NotAStore);
  }

  rc = query(
      "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'");
  bool hasProgress = false;
  std::string otherTable;
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    std::string tableName = columnString(st, 0);
    if (tableName == "progress" && columnString(st, 1) == "table")
      hasProgress = true;
    else if (otherTable.empty())
      otherTable = tableName;
  }
  if (rc != SQLITE_DONE) return finish(fail(rc));
  if (!hasProgress && !otherTable.empty()) {
    reason = "it has a table '" + otherTable + "' but no progress table";
    return finish(OpenResult::NotAStore);
  }

  if (hasProgress) {
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    bool otherPrimary = false;
    for (rc = query("PRAGMA table_info(progress)"); rc == SQLITE_ROW; rc = sqlite3_step(st)) {
      columns.push_back(columnString(st, 1));
      const bool primary = sqlite3_column_int(st, 5) != 0;
      if (columns.back() == "key")
        keyIsPrimary = primary;
      else
        otherPrimary = otherPrimary || primary;
    }
    if (rc != SQLITE_DONE) return finish(fail(rc));
    const std::vector<std::string> expected = {"key", "kind", "value"};
    if (columns != expected) {
      std::string found;
      for (const auto& c : columns) found += (found.empty() ? "" : ", ") + c;
      reason = "its progress table has the columns (" + found + ") instead of (key, kind, value)";
      return finish(OpenResult::NotAStore);
    }
    if (!keyIsPrimary || otherPrimary) {
      reason = "its progress table is not keyed by its key column";
      return finish(OpenResult::NotAStore);
    }
  }

  // Write-ahead logging makes a frame commit one append to the log, and with synchronous=NORMAL a commit
  // survives the process being killed; only a power cut can lose the frames since the last flush.
  rc = query("PRAGMA journal_mode=WAL");
  if (rc != SQLITE_ROW) return finish(fail(rc));
  if (std::string mode = columnString(st, 0); mode != "wal")
    Log::warning("store: progress file " + file_.string() +
                 " cannot use write-ahead logging (journal mode is " + mode + "); saving will be slower");
  finish(OpenResult::Ready);

  if (!exec("PRAGMA synchronous=NORMAL")) return fail(sqlite3_errcode(db_));
  if (!hasProgress) {
    const std::string setId = "PRAGMA application_id=" + std::to_string(kApplicationId);
    if (!exec("BEGIN") || !exec(kCreateTable) || !exec(setId.c_str()) || !exec("COMMIT"))
      return fail(sqlite3_errcode(db_));
  }
  if (!prepareStatements()) return fail(sqlite3_errcode(db_));
  loadRows();

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // From now on a locked file must not stall a frame: the commit fails and is retried next frame.
  sqlite3_busy_timeout(db_, 0);
  created_ = !existed;
  commitFailing_ = false;
  unflushed_ = false;
  return OpenResult::Ready;
}

bool SqliteProgressStore::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteProgressStore::prepareStatements() {
  auto prepare = [&](const char* sql, sqlite3_stmt** st) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
  };
  return prepare(
             "INSERT INTO progress(key, kind, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
             &upsert_) &&
         prepare("BEGIN", &begin_) && prepare("COMMIT", &commit_) && prepare("ROLLBACK", &rollback_);
}

void SqliteProgressStore::loadRows() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM progress", -1, &st, nullptr);
  for (rc = rc == SQLITE_OK ? sqlite3_step(st) : rc; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    std::string key = columnString(st, 0);
    const std::string kind = columnString(st, 1);
    const int type = sqlite3_column_type(st, 2);
    Entry entry;
    bool readable = true;
    if (kind == "int" && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(st, 2);
      readable = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
      entry.kind = ValueKind::Int;
      entry.intValue = static_cast<int>(v);
    } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
      // SQLite keeps NaN as NULL.
      entry.kind = ValueKind::Float;
      entry.floatValue = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(st, 2));
    } else if (kind == "string" && type == SQLITE_TEXT) {
      entry.kind = ValueKind::String;
      entry.stringValue = columnString(st, 2);
    } else {
      readable = false;
    }
    if (!readable) {
      Log::warning("store: progress file " + file_.string() + " holds an unreadable value for key '" + key +
                   "' (kind '" + kind + "' with " + columnTypeName(type) + "); ignored it");
      continue;
    }
    values_.emplace(std::move(key), std::move(entry));
  }
  if (rc != SQLITE_DONE)
    Log::warning("store: could not read all of progress file " + file_.string() + " (" + sqlite3_errmsg(db_) +
                 "); some progress may be missing");
  sqlite3_finalize(st);
}

void SqliteProgressStore::closeDb(bool checkpointOnClose) {
  // The second connection goes first, so that closing the last one folds the log into the file.
  checkpointer_.reset();
  if (!db_) return;
  for (sqlite3_stmt** st : {&upsert_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (!checkpointOnClose) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
}

const SqliteProgressStore::Entry* SqliteProgressStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

SqliteProgressStore::Entry* SqliteProgressStore::find(std::string_view key) {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int SqliteProgressStore::getInt(std::string_view key, int fallback) const {
  const Entry* e = find(key);
  return e && e->kind == ValueKind::Int ? e->intValue : fallback;
}

float SqliteProgressStore::getFloat(std::string_view key, float fallback) const {
  const Entry* e = find(key);
  return e && e->kind == ValueKind::Float ? e->floatValue : fallback;
}

std::string SqliteProgressStore::getString(std::string_view key, std::string_view fallback) const {
  const Entry* e = find(key);
  return e && e->kind == ValueKind::String ? e->stringValue : std::string(fallback);
}

bool SqliteProgressStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::optional<ValueKind> SqliteProgressStore::kindOf(std::string_view key) const {
  const Entry* e = find(key);
  if (!e) return std::nullopt;
  return e->kind;
}

void SqliteProgressStore::markDirty(Map::value_type& item) {
  if (item.second.dirty) return;
  item.second.dirty = true;
  dirty_.push_back(&item);
}

SqliteProgressStore::Entry& SqliteProgressStore::entryFor(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
  markDirty(*it);
  return it->second;
}

void SqliteProgressStore::setInt(std::string_view key, int value) {
  if (const Entry* e = find(key); e && e->kind == ValueKind::Int && e->intValue == value) return;
  Entry& e = entryFor(key);
  e.kind = ValueKind::Int;
  e.intValue = value;
  e.stringValue = std::string();
}

void SqliteProgressStore::setFloat(std::string_view key, float value) {
  if (const Entry* e = find(key); e && e->kind == ValueKind::Float && sameFloat(e->floatValue, value)) return;
  Entry& e = entryFor(key);
  e.kind = ValueKind::Float;
  e.floatValue = value;
  e.stringValue = std::string();
}

void SqliteProgressStore::setString(std::string_view key, std::string_view value) {
  if (const Entry* e = find(key); e && e->kind == ValueKind::String && e->stringValue == value) return;
  Entry& e = entryFor(key);
  e.kind = ValueKind::String;
  e.stringValue.assign(value);
}

void SqliteProgressStore::reportCommitFailure(std::string_view reason) {
  if (commitFailing_) return;
  commitFailing_ = true;
  Log::warning("store: could not save progress to " + file_.string() + " (" + std::string(reason) +
               "); keeping the changes and retrying every frame");
}

bool SqliteProgressStore::writeDirty() {
  auto run = [&](sqlite3_stmt* st) {
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    std::string reason = ok ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(st);
    if (!ok) {
      // A failed statement inside the transaction leaves it open; undo it so the next frame starts clean.
      if (st != begin_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
      }
      reportCommitFailure(reason);
    }
    return ok;
  };

  if (!run(begin_)) return false;
  for (const Map::value_type* item : dirty_) {
    const Entry& e = item->second;
    sqlite3_bind_text(upsert_, 1, item->first.data(), static_cast<int>(item->first.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, kindName(e.kind), -1, SQLITE_STATIC);
    switch (e.kind) {
      case ValueKind::Int:
        sqlite3_bind_int(upsert_, 3, e.intValue);
        break;
      case ValueKind::Float:
        sqlite3_bind_double(upsert_, 3, e.floatValue);
        break;
      case ValueKind::String:
        sqlite3_bind_text(upsert_, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()),
                          SQLITE_STATIC);
        break;
    }
    const bool ok = run(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!ok) return false;
  }
  return run(commit_);
}

void SqliteProgressStore::commitFrame() {
  if (dirty_.empty()) return;
  if (checkpointer_) {
    if (const int rc = checkpointer_->takeFailure())
      Log::warning("store: could not fold the log of " + file_.string() + " into the file (" +
                   sqlite3_errstr(rc) + "); it is folded in at quit");
  }
  if (db_ && !writeDirty()) return;
  for (Map::value_type* item : dirty_) {
    item->second.dirty = false;
    if (!db_) item->second.unsaved = true;
  }
  dirty_.clear();
  if (!db_) return;
  unflushed_ = true;
  if (commitFailing_) {
    commitFailing_ = false;
    Log::info("store: saving progress to " + file_.string() + " works again");
  }
}

void SqliteProgressStore::flush() {
  commitFrame();
  if (!db_ || !unflushed_) return;
  // With synchronous=NORMAL a checkpoint syncs the log first and the database file after copying it, so
  // everything committed so far is on disk when it returns.
  // SQLite refuses a checkpoint while another connection runs one: wait for the background one.
  std::unique_lock<std::mutex> noBackgroundCheckpoint;
  if (checkpointer_) noBackgroundCheckpoint = std::unique_lock<std::mutex>(checkpointer_->checkpointLock());
  sqlite3_busy_timeout(db_, kFlushBusyTimeoutMs);
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  sqlite3_busy_timeout(db_, 0);
  if (rc != SQLITE_OK) {
    Log::warning("store: could not make progress file " + file_.string() + " safe against power loss (" +
                 sqlite3_errmsg(db_) + "); will try again at the next flush");
    return;
  }
  if (created_) {
    // A new file's name only survives a power cut once its folder is synced.
    syncFolder(file_);
    created_ = false;
  }
  unflushed_ = false;
}

std::vector<StoredValue> SqliteProgressStore::entries() const {
  std::vector<StoredValue> result;
  result.reserve(values_.size());
  for (const auto& [key, e] : values_) {
    StoredValue v;
    v.key = key;
    v.kind = e.kind;
    if (e.kind == ValueKind::Int) v.intValue = e.intValue;
    if (e.kind == ValueKind::Float) v.floatValue = e.floatValue;
    if (e.kind == ValueKind::String) v.stringValue = e.stringValue;
    result.push_back(std::move(v));
  }
  std::sort(result.begin(), result.end(),
            [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
  return result;
}

}  // namespace engine
