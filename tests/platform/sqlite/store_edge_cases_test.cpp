// The store file's edge cases: an empty file whose log still holds the progress, the leftovers of a
// first start that was stopped, a file-size limit, and folding the log in while the game is quiet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <random>
#include <string>

#include "engine/log.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "platform/sqlite/store_test_support.h"

namespace engine {
namespace {

class StoreEdgeCases : public SqliteProgressStoreTest {};

TEST_F(StoreEdgeCases, EmptyFileWithAFullLogIsKeptAsideWithItsLog) {
  {
    auto store = open();
    store->setInt("coins", 1);
  }
  // The progress only in the log, then the main file emptied, as a crash of the file system can leave it.
  runSqlKeepingLog(file(),
                   "UPDATE progress SET value = 1250 WHERE key = 'coins'; "
                   "INSERT INTO progress VALUES('pilot', 'string', 'Ada')");
  writeBytes(file(), "");
  const std::string log = readBytes(file().string() + "-wal");
  ASSERT_GT(log.size(), 0u);

  {
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());
    store->setInt("fresh", 1);
  }
  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0].string() + "-wal"), log) << "the log is kept byte for byte";
  EXPECT_EQ(warningsContaining("(the file is empty (0 bytes) but its log holds " +
                               std::to_string(log.size()) + " bytes); moved it to " + moved[0].string()),
            1);
  EXPECT_EQ(open()->getInt("fresh"), 1);
}

// What a first start stopped before its first save can leave: nothing was saved, so nothing is lost
// and nothing needs a warning.
struct Leftover {
  const char* name;
  void (*make)(const fs::path& file);
};

// A rollback journal's header for a store that had no pages before its transaction.
std::string journalHeaderForEmptyStore() {
  std::string header(512, '\0');
  const unsigned char magic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  for (int i = 0; i < 8; ++i) header[i] = static_cast<char>(magic[i]);
  header[11] = 1;   // one record
  header[15] = 7;   // nonce
  header[23] = 0;   // pages before: 0
  header[26] = 2;   // sector size 512
  header[30] = 16;  // page size 4096
  return header;
}

const Leftover kLeftovers[] = {
    {"empty file and empty journal",
     [](const fs::path& file) {
       writeBytes(file, "");
       writeBytes(file.string() + "-journal", "");
     }},
    {"empty file and the journal of its first transaction",
     [](const fs::path& file) {
       writeBytes(file, "");
       writeBytes(file.string() + "-journal", journalHeaderForEmptyStore());
     }},
    {"a half-made new file",
     [](const fs::path& file) {
       writeBytes(file.string() + ".new", "");
       writeBytes(file.string() + ".new-journal", journalHeaderForEmptyStore());
     }},
};

TEST_F(StoreEdgeCases, StoppedFirstStartIsAFreshStore) {
  for (const Leftover& leftover : kLeftovers) {
    SCOPED_TRACE(leftover.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    leftover.make(file());
    Log::clear();
    {
      auto store = open();
      EXPECT_TRUE(store->persistent());
      store->setInt("coins", 3);
    }
    EXPECT_EQ(open()->getInt("coins"), 3);
    EXPECT_EQ(warningsContaining("warning:"), 0) << Log::lines().front();
    EXPECT_TRUE(movedAside().empty());
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().string().find(".new"), std::string::npos) << entry.path();
  }
}

// A real first start killed at moments spread over its creation of the file.
TEST_F(StoreEdgeCases, FirstStartKilledAnywhereLeavesAFreshStore) {
  std::mt19937 rng(15);
  for (int round = 0; round < 60; ++round) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log::setEcho(false);
      auto store = open();
      store->setInt("coins", 1);
      store->commitFrame();
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(rng() % 4000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Log::clear();
    auto store = open();
    EXPECT_TRUE(store->persistent()) << "round " << round;
    EXPECT_EQ(warningsContaining("warning:") + warningsContaining("error:"), 0)
        << "round " << round << ": " << Log::lines().front();
    const int coins = store->getInt("coins", -1);
    EXPECT_TRUE(coins == -1 || coins == 1) << "round " << round;
  }
}

// Without a handler SIGXFSZ ends the process at the first write past the limit.
TEST_F(StoreEdgeCases, FileSizeLimitIsAFullDiskNotAKill) {
  const ChildRun run = runInChild([&] {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 65536;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto store = open();
    store->setInt("coins", 5);
    store->commitFrame();
    store->setString("diary", std::string(200000, 'x'));
    store->commitFrame();
    store.reset();
    return linesContaining("store: ");
  });
  ASSERT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_NE(run.output.find("could not save progress to " + file().string()), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("and are lost: diary"), std::string::npos) << run.output;
  EXPECT_EQ(open()->getInt("coins"), 5);
}

TEST_F(StoreEdgeCases, QuietGameFoldsTheLogIn) {
  auto store = open();
  store->setInt("coins", 5);
  store->commitFrame();
  // A menu frame after frame, writing nothing; no scene change asks for a fold.
  for (int frame = 0; frame < 120; ++frame) store->commitFrame();
  for (int i = 0; i < 2000 && store->backgroundCheckpoints() == 0; ++i) ::usleep(1000);
  EXPECT_GE(store->backgroundCheckpoints(), 1u);
  // A copy of the main file alone already holds the frame.
  const fs::path copy = dir_ / "copy" / "progress.db";
  fs::create_directories(copy.parent_path());
  fs::copy_file(file(), copy);
  EXPECT_EQ(SqliteProgressStore::open(copy)->getInt("coins"), 5);
}

// The limit on a statement's steps stops runaway statements, not honest ones: a store far larger than
// any campaign is checked, read and written whole.
TEST_F(StoreEdgeCases, LargeStoreIsReadWholeWithinTheStatementLimit) {
  constexpr int kKeys = 100000;
  {
    auto store = open();
    for (int i = 0; i < kKeys; ++i)
      store->setString("key." + std::to_string(i), std::string(40, 'a' + i % 26));
    store->commitFrame();
    EXPECT_EQ(store->dirtyCount(), 0u);
  }
  auto store = open();
  EXPECT_FALSE(store->readOnly()) << store->readOnlyReason();
  EXPECT_EQ(store->entries().size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(store->getString("key.99999"), std::string(40, 'a' + 99999 % 26));
  EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

}  // namespace
}  // namespace engine
