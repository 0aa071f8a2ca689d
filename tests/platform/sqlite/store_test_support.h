// What the progress store's tests share: a fresh folder per test, files written and read byte for byte,
// SQL run as another program would, a full disk, and a child process to run a copy of the game in.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sqlite/sqlite_progress_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Runs SQL on a plain connection, as another program or a second copy of the game would.
inline void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Leaves the database in write-ahead mode with its last changes still only in the -wal file.
inline void runSqlKeepingLog(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

inline std::string stampAt(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

inline int warningsContaining(std::string_view text) {
  int count = 0;
  for (const auto& line : Log::lines())
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

class SqliteProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("korvalen-store-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Log::setEcho(true);
    fs::remove_all(dir_);
  }

  fs::path file() const { return dir_ / "progress.db"; }
  std::unique_ptr<SqliteProgressStore> open() const { return SqliteProgressStore::open(file()); }

  // Names in the folder that the store gave to moved-aside copies, without their side files.
  std::vector<fs::path> movedAside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (isMovedAsideName(entry.path().filename().string())) found.push_back(entry.path());
    return found;
  }

  // progress.db.corrupt-YYYYMMDDTHHMMSSZ, optionally followed by -N.
  static bool isMovedAsideName(const std::string& name) {
    const std::string prefix = "progress.db.corrupt-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    const std::string shape = "DDDDDDDDTDDDDDDZ";
    if (rest.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      const bool digit = rest[i] >= '0' && rest[i] <= '9';
      if (shape[i] == 'D' ? !digit : rest[i] != shape[i]) return false;
    }
    const std::string counter = rest.substr(shape.size());
    if (counter.empty()) return true;
    return counter.size() > 1 && counter[0] == '-' &&
           counter.find_first_not_of("0123456789", 1) == std::string::npos;
  }

  fs::path dir_;
};

// Lets no file grow past `bytes`, as a full disk would, until it goes out of scope. SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with an error instead of killing the process. Keep the
// scope small: test output written to a file in it would fail too.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

// What a child process reported, and how it ended.
struct ChildRun {
  std::string output;
  bool exited = false;  // ended by _exit, not by a signal
  int signal = 0;       // the signal that ended it (SIGALRM: it ran out of time)
};

// Runs `body` in a child process that is stopped after `seconds`, and returns what it wrote. With
// `asPlayer`, a child started as root drops to an ordinary user first, so that file permissions hold
// for it as they do for a player.
inline ChildRun runInChild(const std::function<std::string()>& body, unsigned seconds = 20,
                           bool asPlayer = false) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(seconds);
    if (asPlayer && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    Log::setEcho(false);
    const std::string out = body();
    if (::write(fds[1], out.data(), out.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

// The log lines of this process that contain `text`, one per line, for a child to report.
inline std::string linesContaining(std::string_view text) {
  std::string out;
  for (const auto& line : Log::lines())
    if (line.find(text) != std::string::npos) out += line + "\n";
  return out;
}

}  // namespace
}  // namespace engine
