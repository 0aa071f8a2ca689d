// Puts the progress store through the faults players and their machines cause, many times each, and
// prints one row per fault for the reliability table: cases tried, crashes, hangs, silent acceptances
// (the store went on without saying what it did), and cases where saved progress was lost (overwritten,
// deleted, or neither read nor kept aside). Every case runs in a child process that is stopped after
// ten seconds, so a hang is counted rather than waited for.
//   store_faults [--quick]      --quick runs a tenth of the cases
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sqlite/sqlite_progress_store.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::SqliteProgressStore;

// What one case found, as the child reports it.
// kLater: the case lost nothing it should keep, but SQLite's recovery dropped frames after the damage.
enum Verdict : char { kFine = 'F', kSilent = 'S', kLost = 'L', kLater = 'D' };

struct Tally {
  int cases = 0, crashes = 0, hangs = 0, silent = 0, lost = 0, later = 0;
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

bool logSays(std::string_view text) { return Log::contains(text); }

// A fresh folder for one case.
fs::path caseFolder() {
  static int n = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("korvalen-faults-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs one case in a child process; `body` returns the verdict.
void runCase(Tally& tally, const std::function<Verdict(const fs::path& dir)>& body, bool asPlayer = false) {
  const fs::path dir = caseFolder();
  int fds[2];
  if (::pipe(fds) != 0) return;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(10);
    Log::setEcho(false);
    if (asPlayer && ::geteuid() == 0) {
      ::chmod(dir.c_str(), 0777);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    }
    const char verdict = body(dir);
    if (::write(fds[1], &verdict, 1) != 1) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  char verdict = 0;
  const bool said = ::read(fds[0], &verdict, 1) == 1;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ++tally.cases;
  if (WIFSIGNALED(status)) {
    ++(WTERMSIG(status) == SIGALRM ? tally.hangs : tally.crashes);
  } else if (said && verdict == kSilent) {
    ++tally.silent;
  } else if (said && verdict == kLost) {
    ++tally.lost;
  } else if (said && verdict == kLater) {
    ++tally.later;
  }
  ::chmod(dir.c_str(), 0755);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

fs::path storeIn(const fs::path& dir) { return SqliteProgressStore::fileInDataDir(dir); }

void seed(const fs::path& dir, int cash) {
  auto store = SqliteProgressStore::open(storeIn(dir));
  store->setInt("totalCash", cash);
  store->setString("pilot", "Ada");
}

void sql(const fs::path& file, const std::string& text, bool keepLog = false) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  if (keepLog)
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
  if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

// Two copies on one folder, each winning 40 missions (100 cash each), interleaved.
Verdict twoCopies(const fs::path& dir) {
  int go[2], done[2];
  if (::pipe(go) != 0 || ::pipe(done) != 0) return kLost;
  const pid_t other = ::fork();
  if (other == 0) {
    Log::clear();
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(2);
    auto second = SqliteProgressStore::open(storeIn(dir));
    const bool told = second->readOnly() && logSays("another copy of the game");
    for (int i = 0; i < 40; ++i) {
      second->setInt("totalCash", second->getInt("totalCash") + 100);
      second->commitFrame();
      ::usleep(200);
    }
    second.reset();
    c = told && logSays("are lost: totalCash") ? 1 : 0;
    if (::write(done[1], &c, 1) != 1) ::_exit(2);
    ::_exit(0);
  }
  auto first = SqliteProgressStore::open(storeIn(dir));
  for (int i = 0; i < 40; ++i) {
    first->setInt("totalCash", first->getInt("totalCash") + 100);
    first->commitFrame();
    if (i == 10 && ::write(go[1], "g", 1) != 1) return kLost;
    ::usleep(200);
  }
  char told = 0;
  if (::read(done[0], &told, 1) != 1) return kLost;
  ::waitpid(other, nullptr, 0);
  first.reset();
  // The first copy saved 40 missions; anything else means one copy wrote over the other.
  if (SqliteProgressStore::open(storeIn(dir))->getInt("totalCash") != 4000) return kLost;
  return told ? kFine : kSilent;
}

struct ReadOnlyState {
  bool lastFrameInLog, keepIndex;
  mode_t folderMode;
};

Verdict readOnlyStore(const fs::path& dir, ReadOnlyState s, const std::function<void()>& dropRoot) {
  seed(dir, 1250);
  if (s.lastFrameInLog) {
    sql(storeIn(dir), "UPDATE progress SET value = 1300 WHERE key = 'totalCash'", true);
    if (!s.keepIndex) fs::remove(storeIn(dir).string() + "-shm");
  }
  for (const auto& e : fs::directory_iterator(dir)) ::chmod(e.path().c_str(), 0444);
  ::chmod(dir.c_str(), s.folderMode);
  dropRoot();
  Log::clear();
  auto store = SqliteProgressStore::open(storeIn(dir));
  const int expected = s.lastFrameInLog ? 1300 : 1250;
  if (store->getInt("totalCash") != expected) return kLost;
  return store->readOnly() && logSays("nothing from this session will be saved") ? kFine : kSilent;
}

// Objects the game never makes, added to a store it made.
const char* const kForeignSql[] = {
    "CREATE TRIGGER t AFTER INSERT ON progress BEGIN SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 "
    "UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END",
    "CREATE TRIGGER t AFTER UPDATE ON progress BEGIN SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 "
    "UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END",
    "CREATE TRIGGER t BEFORE INSERT ON progress BEGIN SELECT RAISE(ABORT, 'no'); END",
    "CREATE TRIGGER t BEFORE UPDATE ON progress BEGIN SELECT RAISE(FAIL, 'no'); END",
    "CREATE TRIGGER t AFTER UPDATE ON progress BEGIN DELETE FROM progress; END",
    "CREATE TABLE log(x); CREATE TRIGGER t AFTER UPDATE ON progress BEGIN INSERT INTO log "
    "VALUES(randomblob(100000)); END",
    "CREATE VIEW v AS SELECT * FROM progress",
    "CREATE VIEW v AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c",
    "CREATE INDEX i ON progress(kind)",
    "CREATE INDEX i ON progress(value) WHERE value > 0",
    "CREATE TABLE extra(x)",
    "DROP TABLE progress; CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value "
    "CHECK(value < 0)) WITHOUT ROWID",
    "DROP TABLE progress; CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value "
    "DEFAULT (randomblob(9))) WITHOUT ROWID",
    "DROP TABLE progress; CREATE VIEW progress AS SELECT 'totalCash' AS key, 'int' AS kind, 9 AS value",
};

Verdict foreignSchema(const fs::path& dir, const char* text) {
  seed(dir, 1250);
  sql(storeIn(dir), text);
  const std::string original = readBytes(storeIn(dir));
  Log::clear();
  {
    auto store = SqliteProgressStore::open(storeIn(dir));
    store->setInt("fresh", 1);
    store->commitFrame();
  }
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(dir))
    keptAside = keptAside || (e.path().filename().string().find(".corrupt-") != std::string::npos &&
                              e.path().extension() != ".db-wal" && readBytes(e.path()) == original);
  if (!keptAside) return logSays("not a readable progress store") ? kLost : kSilent;
  if (SqliteProgressStore::open(storeIn(dir))->getInt("fresh") != 1) return kLost;
  return logSays("not a readable progress store") ? kFine : kSilent;
}

// Another program saves to the file while the game has it open, with one of the foreign statements
// (or a plain change of the cash); the game then commits its own cash.
Verdict otherWriter(const fs::path& dir, const char* text) {
  seed(dir, 1250);
  Log::clear();
  auto store = SqliteProgressStore::open(storeIn(dir));
  store->setInt("totalCash", 1300);
  store->commitFrame();
  sql(storeIn(dir),
      std::string("UPDATE progress SET value = 9000 WHERE key = 'totalCash';") + (text ? text : ""));
  store->setInt("totalCash", 1400);
  store->commitFrame();
  const bool told = store->readOnly() && logSays("another program saved to");
  store.reset();
  sqlite3* db = nullptr;
  sqlite3_open_v2(storeIn(dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = 'totalCash'", -1, &st, nullptr);
  const int cash = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (cash != 9000) return kLost;
  return told ? kFine : kSilent;
}

Verdict emptyFileWithLog(const fs::path& dir, int keys) {
  seed(dir, 1);
  std::string text;
  for (int i = 0; i < keys; ++i)
    text += "INSERT INTO progress VALUES('k" + std::to_string(i) + "', 'int', " + std::to_string(i) + ");";
  sql(storeIn(dir), text, true);
  writeBytes(storeIn(dir), "");
  const std::string log = readBytes(storeIn(dir).string() + "-wal");
  Log::clear();
  SqliteProgressStore::open(storeIn(dir));
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().string().ends_with("-wal") && e.path().string().find(".corrupt-") != std::string::npos &&
        readBytes(e.path()) == log)
      return logSays("its log holds") ? kFine : kSilent;
  return kLost;
}

Verdict firstStartKilled(const fs::path& dir, unsigned delayMicros) {
  const pid_t child = ::fork();
  if (child == 0) {
    auto store = SqliteProgressStore::open(storeIn(dir));
    store->setInt("totalCash", 100);
    store->commitFrame();
    ::_exit(0);
  }
  ::usleep(delayMicros);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  Log::clear();
  auto store = SqliteProgressStore::open(storeIn(dir));
  // Nothing was lost; a warning about a damaged store would be a false alarm, counted as "silent".
  if (!store->persistent()) return kLost;
  for (const std::string& line : Log::lines())
    if (line.starts_with("warning:") || line.starts_with("error:")) return kSilent;
  return kFine;
}

Verdict fileSizeLimit(const fs::path& dir, rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_DFL);
  seed(dir, 1250);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  Log::clear();
  bool saving = true;
  {
    auto store = SqliteProgressStore::open(storeIn(dir));
    saving = store->persistent();
    for (int frame = 0; frame < 50; ++frame) {
      store->setString("diary", std::string(static_cast<std::size_t>(frame) * 4000, 'x'));
      store->commitFrame();
    }
  }
  limit.rlim_cur = RLIM_INFINITY;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  if (SqliteProgressStore::open(storeIn(dir))->getInt("totalCash") != 1250) return kLost;
  const bool said = logSays("could not save") || logSays("cannot save") || !saving;
  return said ? kFine : kSilent;
}

// A session killed with its frames in the log, then one byte of the log changed.
Verdict damagedLog(const fs::path& dir, unsigned seedValue) {
  std::mt19937 rng(seedValue);
  seed(dir, 1250);
  const pid_t child = ::fork();
  if (child == 0) {
    // Four bursts of ten saved frames, each followed by a quiet spell (a menu) in which the store
    // folds the log in, then a kill.
    auto store = SqliteProgressStore::open(storeIn(dir));
    for (int frame = 1; frame <= 40; ++frame) {
      store->setInt("frame", frame);
      store->commitFrame();
      // Quiet frames until the background thread has folded the burst in (a second at most).
      const unsigned folds = store->backgroundCheckpoints();
      for (int quiet = 0;
           frame % 10 == 0 && frame < 40 && quiet < 1000 && store->backgroundCheckpoints() == folds;
           ++quiet) {
        store->commitFrame();
        ::usleep(1000);
      }
    }
    ::raise(SIGKILL);
  }
  ::waitpid(child, nullptr, 0);
  const fs::path log = storeIn(dir).string() + "-wal";
  std::string bytes = readBytes(log);
  if (bytes.empty()) return kFine;
  bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
  writeBytes(log, bytes);
  Log::clear();
  auto store = SqliteProgressStore::open(storeIn(dir));
  // What was folded into the file before the session must survive whatever happens to the log.
  if (store->getInt("totalCash") != 1250) return kLost;
  // The frames a damaged log can cost are those since the last fold: the last burst.
  const int frame = store->getInt("frame");
  if (frame < 30) return kLost;
  return frame < 40 ? kLater : kFine;
}

void row(const char* name, const Tally& t) {
  std::printf("| %s | %d | %d | %d | %d | %d |\n", name, t.cases, t.crashes, t.hangs, t.silent, t.lost);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int scale = quick ? 1 : 10;
  Log::setEcho(false);
  std::printf("| store fault | cases | crashes | hangs | silent acceptances | data lost |\n");
  std::printf("|---|---|---|---|---|---|\n");

  Tally copies;
  for (int i = 0; i < scale; ++i) runCase(copies, twoCopies);
  row("two copies on one data folder, 40 won missions each", copies);

  Tally readOnly;
  const ReadOnlyState states[] = {
      {false, false, 0777}, {false, false, 0555}, {true, true, 0555}, {true, false, 0555}};
  const auto dropRoot = [] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
  };
  for (int i = 0; i < scale; ++i)
    for (const ReadOnlyState& s : states)
      runCase(readOnly, [&](const fs::path& dir) { return readOnlyStore(dir, s, dropRoot); });
  row("read-only store file or folder (closed cleanly; killed, with and without the log's index)", readOnly);

  Tally foreign;
  for (int i = 0; i < (quick ? 1 : 3); ++i)
    for (const char* text : kForeignSql)
      runCase(foreign, [&](const fs::path& dir) { return foreignSchema(dir, text); });
  row("foreign schema objects (triggers, views, indexes, tables, a different progress table)", foreign);

  Tally others;
  for (int i = 0; i < (quick ? 1 : 3); ++i) {
    runCase(others, [&](const fs::path& dir) { return otherWriter(dir, nullptr); });
    for (const char* text : kForeignSql)
      if (std::strncmp(text, "DROP", 4) != 0)
        runCase(others, [&](const fs::path& dir) { return otherWriter(dir, text); });
  }
  row("another program saves to the file while the game runs (a change, or one adding a foreign object)",
      others);

  Tally emptyLog;
  for (int i = 0; i < scale * 4; ++i)
    runCase(emptyLog, [&](const fs::path& dir) { return emptyFileWithLog(dir, 1 + i * 7); });
  row("0-byte store file with a full log beside it", emptyLog);

  Tally killed;
  std::mt19937 rng(15);
  for (int i = 0; i < scale * 40; ++i) {
    const unsigned delay = static_cast<unsigned>(rng() % 5000);
    runCase(killed, [&](const fs::path& dir) { return firstStartKilled(dir, delay); });
  }
  row("first start killed at a random moment (next start warns = silent column)", killed);

  Tally fsize;
  for (int i = 0; i < scale * 3; ++i) {
    const rlim_t bytes = static_cast<rlim_t>(i) * 8192;
    runCase(fsize, [&](const fs::path& dir) { return fileSizeLimit(dir, bytes); });
  }
  row("file-size limit (RLIMIT_FSIZE 0 to 240 KiB)", fsize);

  Tally damaged;
  for (int i = 0; i < scale * 46; ++i)
    runCase(damaged, [&](const fs::path& dir) { return damagedLog(dir, static_cast<unsigned>(i)); });
  row("one byte changed in a killed session's log", damaged);
  std::printf(
      "\nDamaged log: in %d of %d cases frames of the last burst after the damage were dropped (SQLite's "
      "recovery keeps the log up to its first bad frame); \"data lost\" counts cases that lost frames a "
      "quiet "
      "spell had folded in.\n",
      damaged.later, damaged.cases);
  return 0;
}
