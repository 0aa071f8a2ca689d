#include "platform/sqlite/sqlite_progress_store.h"

#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/log.h"
#include "platform/sqlite/store_files.h"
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
// Frames in a row without a commit after which the log is folded in anyway: a quiet game keeps little
// in the log, so a log damaged later costs little.
constexpr int kIdleFramesBeforeFold = 30;
// How long a flush waits for another connection's checkpoint to let go of the log.
constexpr int kFlushBusyTimeoutMs = 2000;
// How many unsaved keys the quit message names before it only counts the rest.
constexpr std::size_t kUnsavedKeysNamed = 20;
// SQLite calls the progress handler every kProgressSteps virtual-machine steps; a statement of ours
// that passes kProgressTicks calls (about 10^8 steps, a second or so) is stopped. The biggest honest
// statement, reading every row at start, takes a few steps a row.
constexpr int kProgressSteps = 1000;
constexpr std::uint32_t kProgressTicks = 100000;

// No CHECK on kind: a constraint that can fail mid-upsert makes SQLite keep a statement journal for every
// write, which made a frame commit ten times slower. The loader checks kinds instead.
constexpr const char* kCreateTable =
    "CREATE TABLE progress("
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

// Text from a file in a log line: one line, and not a page of it.
std::string quoted(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (text.size() > 200) text = text.substr(0, 200) + "...";
  return text;
}

// A private folder for a copy of a store that cannot be read in place; removed with the object.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "korvalen-store-XXXXXX").string();
    if (::mkdtemp(name.data())) path = name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// "a trigger", "an index".
const char* article(std::string_view noun) {
  return !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos ? "an "
                                                                                                 : "a ";
}

bool primaryIs(int code, int primary) { return (code & 0xff) == primary; }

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

std::string SqliteProgressStore::playerNotice() const {
  switch (readOnlyCause_) {
    case ReadOnlyCause::None:
      return persistent() ? std::string() : "Progress is not being saved";
    case ReadOnlyCause::OtherCopy:
      return "Another copy of the game is running: progress is not saved";
    case ReadOnlyCause::OtherWriter:
      return "The progress file was changed elsewhere: progress is no longer saved";
    case ReadOnlyCause::CannotWrite:
    case ReadOnlyCause::Runaway:
      return "The progress file cannot be written: progress is not saved";
    case ReadOnlyCause::Requested:
    case ReadOnlyCause::NothingRead:
      return "Progress is not being saved";
  }
  return {};
}

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::openReadOnly(const fs::path& file,
                                                                       std::string reason) {
  std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(file));
  store->playReadOnly(ReadOnlyCause::Requested, reason);
  return store;
}

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::open(const fs::path& file) {
  // A write past a file-size limit raises SIGXFSZ, which ends the process unless ignored; ignored, the
  // write fails like one on a full disk, and the store knows what to do with that.
  ::signal(SIGXFSZ, SIG_IGN);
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

  store->lock_ = DataFolderLock::take(file);
  const DataFolderLock& lock = store->lock_;
  if (lock.state() == DataFolderLock::State::HeldByOther) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string who =
        lock.holder() ? " (process " + std::to_string(lock.holder()) + ")" : std::string();
    store->playReadOnly(ReadOnlyCause::OtherCopy,
                        "another copy of the game" + who + " is using the data folder " + folder.string());
    return store;
  }
  if (lock.state() == DataFolderLock::State::Unavailable && !lock.folderUnwritable())
    Log::warning("store: " + lock.failure() +
                 "; a second copy of the game on this folder would not be noticed");

  std::string reason;
  OpenResult result = OpenResult::Ready;
  switch (store_files::classifyEmpty(file)) {
    case store_files::EmptyStore::NeverCommitted:
      // A first start stopped before its first save: nothing is lost, so nothing needs keeping.
      if (store_files::removeWithSideFiles(file))
        Log::info("store: " + name + " was left by a first start that never saved; starting fresh");
      break;
    case store_files::EmptyStore::Empty:
      result = OpenResult::NotAStore;
      reason = "the file is empty (0 bytes)";
      break;
    case store_files::EmptyStore::EmptyWithLog:
      // SQLite would delete the log, the only copy of what was saved: keep the pair for a look.
      result = OpenResult::NotAStore;
      reason = "the file is empty (0 bytes) but its log holds " +
               std::to_string(store_files::sizeOf(store_files::withSuffix(file, "-wal"))) + " bytes";
      break;
    case store_files::EmptyStore::NotEmpty:
      break;
  }
  if (result == OpenResult::Ready) result = store->openFile(reason);
  if (result == OpenResult::NotAStore) {
    store->closeDb(false);
    std::string failure;
    const fs::path moved = store_files::moveAside(file, failure);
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
    store->playReadOnly(ReadOnlyCause::CannotWrite, "cannot save progress to " + name + " (" + reason + ")");
    return store;
  }
  store->startCheckpointer();
  return store;
}

void SqliteProgressStore::playReadOnly(ReadOnlyCause cause, const std::string& reason) {
  std::string readReason;
  readOnlyReason_ = reason;
  if (readWithoutWriting(readReason)) {
    readOnlyCause_ = cause;
    Log::error("store: " + reason + "; playing with the progress saved in " + file_.string() +
               ", but nothing from this session will be saved");
    return;
  }
  // Another copy that has not saved anything yet leaves nothing to read, and that is no fault.
  readOnlyCause_ = cause == ReadOnlyCause::OtherCopy ? cause : ReadOnlyCause::NothingRead;
  if (cause == ReadOnlyCause::OtherCopy && !store_files::pathTaken(file_)) {
    Log::error("store: " + reason +
               " and has saved nothing in it yet; nothing from this session will be saved");
    return;
  }
  Log::error("store: " + reason + ", and could not read progress file " + file_.string() + " (" + readReason +
             "); progress will not be saved this session");
}

void SqliteProgressStore::stopSaving(ReadOnlyCause cause, const std::string& reason) {
  closeDb(true);
  readOnlyCause_ = cause;
  readOnlyReason_ = reason;
  Log::error("store: " + reason + "; nothing more from this session will be saved to " + file_.string());
}

int SqliteProgressStore::onProgress(void* store) {
  auto* self = static_cast<SqliteProgressStore*>(store);
  return ++self->progressTicks_ > kProgressTicks ? 1 : 0;
}

void SqliteProgressStore::guardConnection() {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_progress_handler(db_, kProgressSteps, &SqliteProgressStore::onProgress, this);
  // The game's own statements need no triggers, views or functions called from the schema, so a
  // hostile file's cannot run; defensive mode keeps it from corrupting the file through ours.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteProgressStore::countStatement, this);
}

std::uint32_t SqliteProgressStore::dataVersion() const {
  unsigned version = 0;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  return version;
}

bool SqliteProgressStore::readConnection(const std::string& uri, bool writableCopy, std::string& reason) {
  const int flags =
      (writableCopy ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr);
  bool ok = rc == SQLITE_OK;
  if (ok) {
    guardConnection();
    progressTicks_ = 0;
    bool hasProgress = false;
    ok = checkOwnSchema(reason, hasProgress) == OpenResult::Ready;
    if (ok && hasProgress) {
      loadRows();
    } else if (ok) {
      reason = "it holds no progress";
      ok = false;
    }
  } else {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  // Nothing is written from here on: the values live in memory and the connection is not needed.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
  return ok;
}

bool SqliteProgressStore::readWithoutWriting(std::string& reason) {
  values_.clear();
  dirty_.clear();
  if (store_files::sizeOf(file_) <= 0) {
    reason = store_files::pathTaken(file_) ? "the file is empty or not a file" : "there is no such file";
    return false;
  }
  const fs::path log = store_files::withSuffix(file_, "-wal");
  const fs::path index = store_files::withSuffix(file_, "-shm");
  const std::string path = store_files::uriPath(file_);
  // readonly_shm: the log's index (kept by a copy still running, or left by one that was killed) is
  // read and never created or grown, so this works where nothing can be written.
  if (store_files::pathTaken(index) &&
      readConnection("file:" + path + "?mode=ro&readonly_shm=1", false, reason))
    return true;
  // Without a log the file alone is the store: immutable reads it without looking for an index that
  // cannot be made.
  if (store_files::sizeOf(log) <= 0) {
    values_.clear();
    return readConnection("file:" + path + "?mode=ro&immutable=1", false, reason);
  }
  // A log without its index: SQLite can only rebuild the index where it may write, so read a copy.
  ScratchFolder scratch;
  std::error_code ec;
  const fs::path copy = scratch.path / "progress.db";
  if (scratch.path.empty() || !fs::copy_file(file_, copy, ec) ||
      !fs::copy_file(log, store_files::withSuffix(copy, "-wal"), ec)) {
    reason = "could not copy it to read it: " + (ec ? ec.message() : std::string("no temporary folder"));
    return false;
  }
  // The copy is this store's own to write: SQLite rebuilds the index beside it and reads the log.
  for (const fs::path& p : {copy, store_files::withSuffix(copy, "-wal")})
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, ec);
  values_.clear();
  return readConnection("file:" + store_files::uriPath(copy), true, reason);
}

void SqliteProgressStore::startCheckpointer() {
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  const bool wal = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
                   sqlite3_step(st) == SQLITE_ROW && columnString(st, 0) == "wal";
  sqlite3_finalize(st);
  if (!wal) return;
  // SQLite's own checkpoints would run inside a frame commit every few hundred commits, a dropped
  // frame each time; a thread of our own runs them instead, when the log has grown, when the game is
  // quiet and at scene changes, and closing the store at quit folds in the rest.
  sqlite3_wal_hook(db_, &SqliteProgressStore::onLogCommit, this);
  checkpointer_ = std::make_unique<WalCheckpointer>(file_);
}

int SqliteProgressStore::onLogCommit(void* store, sqlite3*, const char*, int pages) {
  // `pages` is the length of the log, which only drops when a commit starts it over after a
  // checkpoint has folded all of it in: ask once per kCheckpointPages of growth, not every commit.
  auto* self = static_cast<SqliteProgressStore*>(store);
  if (pages < self->lastLogPages_) self->nextCheckpointAt_ = kCheckpointPages;
  self->lastLogPages_ = pages;
  self->logUnfolded_ = true;
  if (pages >= self->nextCheckpointAt_ && self->checkpointer_) {
    self->checkpointer_->request();
    self->nextCheckpointAt_ = pages + kCheckpointPages;
  }
  return SQLITE_OK;
}

void SqliteProgressStore::checkpointSoon() {
  if (!checkpointer_) return;
  checkpointer_->request();
  logUnfolded_ = false;
}

int SqliteProgressStore::countStatement(unsigned type, void* store, void*, void*) {
  if (type == SQLITE_TRACE_STMT) ++static_cast<SqliteProgressStore*>(store)->statementsRun_;
  return 0;
}

SqliteProgressStore::OpenResult SqliteProgressStore::checkOwnSchema(std::string& reason, bool& hasProgress) {
  auto fail = [&](int code) {
    reason = sqlite3_errmsg(db_);
    return primaryIs(code, SQLITE_NOTADB) || primaryIs(code, SQLITE_CORRUPT) ? OpenResult::NotAStore
                                                                             : OpenResult::Unusable;
  };
  sqlite3_stmt* st = nullptr;
  progressTicks_ = 0;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  const int id = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(rc);
  if (id != 0 && id != kApplicationId) {
    reason = "it belongs to another program, application id " + std::to_string(id);
    return OpenResult::NotAStore;
  }
  // The game makes one table and nothing else; any other object (a trigger, a view, an index, another
  // table, or the table made differently) is someone else's, and could run on every commit.
  hasProgress = false;
  std::string foreign;
  progressTicks_ = 0;
  rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
  for (rc = rc == SQLITE_OK ? sqlite3_step(st) : rc; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    const std::string type = columnString(st, 0);
    const std::string name = columnString(st, 1);
    if (type == "table" && name == "progress" && columnString(st, 2) == kCreateTable) {
      hasProgress = true;
    } else if (foreign.empty()) {
      foreign = type == "table" && name == "progress"
                    ? "its progress table is not the game's (" + quoted(columnString(st, 2)) + ")"
                    : std::string("it holds ") + article(type) + quoted(type) + " '" + quoted(name) +
                          "' that the game did not make";
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc);
  if (!foreign.empty()) {
    reason = foreign;
    return OpenResult::NotAStore;
  }
  return OpenResult::Ready;
}

bool SqliteProgressStore::createFile(std::string& reason) {
  // The store is made under another name and renamed into place once complete, so that a first start
  // stopped at any moment leaves either no store or a whole one, never a half-made file.
  const fs::path making = store_files::withSuffix(file_, ".new");
  store_files::removeWithSideFiles(making);
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(making.c_str(), &db, flags, nullptr);
  const std::string setId = "PRAGMA application_id=" + std::to_string(kApplicationId);
  const std::string script =
      "PRAGMA journal_mode=WAL; BEGIN; " + std::string(kCreateTable) + "; " + setId + "; COMMIT";
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Closing the only connection folds the log in and syncs the file.
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    reason = "could not close the new file";
  }
  std::error_code ec;
  if (rc == SQLITE_OK) {
    for (std::string_view side : store_files::kSideFiles)
      fs::remove(store_files::withSuffix(making, side), ec);
    fs::rename(making, file_, ec);
    if (ec) reason = "could not rename " + making.string() + " to it: " + ec.message();
  }
  if (rc != SQLITE_OK || ec) {
    store_files::removeWithSideFiles(making);
    return false;
  }
  store_files::syncFolder(file_);
  return true;
}

SqliteProgressStore::OpenResult SqliteProgressStore::openFile(std::string& reason) {
  values_.clear();
  dirty_.clear();
  if (!store_files::pathTaken(file_)) {
    // Leftovers of a creation that was stopped hold nothing.
    if (!createFile(reason)) return OpenResult::Unusable;
  }

  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  auto fail = [&](int code) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return primaryIs(code, SQLITE_NOTADB) || primaryIs(code, SQLITE_CORRUPT) ? OpenResult::NotAStore
                                                                             : OpenResult::Unusable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  guardConnection();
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
    progressTicks_ = 0;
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
    reason = "integrity check failed: " + quoted(verdict);
    return finish(OpenResult::NotAStore);
  }
  finish(OpenResult::Ready);

  bool hasProgress = false;
  if (const OpenResult ours = checkOwnSchema(reason, hasProgress); ours != OpenResult::Ready) return ours;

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
    // An empty file (a store whose first transaction was rolled back) is made ours in place.
    const std::string setId = "PRAGMA application_id=" + std::to_string(kApplicationId);
    if (!exec("BEGIN") || !exec(kCreateTable) || !exec(setId.c_str()) || !exec("COMMIT"))
      return fail(sqlite3_errcode(db_));
  }
  if (!prepareStatements()) return fail(sqlite3_errcode(db_));
  // The rows and the change counter from one snapshot, so that no other writer's commit falls between.
  if (!exec("BEGIN")) return fail(sqlite3_errcode(db_));
  loadRows();
  dataVersion_ = dataVersion();
  exec("COMMIT");

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // From now on a locked file must not stall a frame: the commit fails and is retried next frame.
  sqlite3_busy_timeout(db_, 0);
  commitFailing_ = false;
  unflushed_ = false;
  return OpenResult::Ready;
}

bool SqliteProgressStore::exec(const char* sql) {
  progressTicks_ = 0;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteProgressStore::prepareStatements() {
  auto prepare = [&](const char* sql, sqlite3_stmt** st) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
  };
  // IMMEDIATE: the write lock and a fresh look at the file come first, so a commit can see whether
  // another writer saved since this one's last commit before it writes anything.
  return prepare(
             "INSERT INTO progress(key, kind, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
             &upsert_) &&
         prepare("BEGIN IMMEDIATE", &begin_) && prepare("COMMIT", &commit_) &&
         prepare("ROLLBACK", &rollback_);
}

void SqliteProgressStore::loadRows() {
  sqlite3_stmt* st = nullptr;
  progressTicks_ = 0;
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
      Log::warning("store: progress file " + file_.string() + " holds an unreadable value for key '" +
                   quoted(key) + "' (kind '" + quoted(kind) + "' with " + columnTypeName(type) +
                   "); ignored it");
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
  auto undo = [&] {
    // A failed statement inside the transaction leaves it open; undo it so the next frame starts clean.
    if (!sqlite3_get_autocommit(db_)) {
      progressTicks_ = 0;
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
  };
  auto run = [&](sqlite3_stmt* st) {
    progressTicks_ = 0;
    const int rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_DONE;
    std::string reason = ok ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(st);
    if (!ok) {
      undo();
      if (primaryIs(rc, SQLITE_INTERRUPT))
        stopSaving(ReadOnlyCause::Runaway,
                   "saving to " + file_.string() + " ran past its limit (" + reason + ")");
      else
        reportCommitFailure(reason);
    }
    return ok;
  };

  if (!run(begin_)) return false;
  if (dataVersion() != dataVersion_) {
    // Another writer saved since this connection last looked: writing now would put this copy's
    // values over its changes without looking at them.
    undo();
    stopSaving(ReadOnlyCause::OtherWriter,
               "another program saved to " + file_.string() + " while the game had it open");
    return false;
  }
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
    if (db_) sqlite3_clear_bindings(upsert_);
    if (!ok) return false;
  }
  if (!run(commit_)) return false;
  dataVersion_ = dataVersion();
  return true;
}

void SqliteProgressStore::commitFrame() {
  if (dirty_.empty()) {
    // A quiet game: fold the log in while nothing is being written.
    if (logUnfolded_ && ++idleFrames_ >= kIdleFramesBeforeFold) checkpointSoon();
    return;
  }
  idleFrames_ = 0;
  if (checkpointer_) {
    if (const int rc = checkpointer_->takeFailure())
      Log::warning("store: could not fold the log of " + file_.string() + " into the file (" +
                   sqlite3_errstr(rc) + "); it is folded in at quit");
  }
  // A failure that stopped saving altogether falls through: the changes are kept as unsaved.
  if (db_ && !writeDirty() && db_) return;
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
  progressTicks_ = 0;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  sqlite3_busy_timeout(db_, 0);
  if (rc != SQLITE_OK) {
    Log::warning("store: could not make progress file " + file_.string() + " safe against power loss (" +
                 sqlite3_errmsg(db_) + "); will try again at the next flush");
    return;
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
