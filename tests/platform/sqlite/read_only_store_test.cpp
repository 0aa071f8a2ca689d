// A progress file the player cannot write (a read-only file or folder) is read and played with, and
// nothing is written to it or beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/log.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "platform/sqlite/store_test_support.h"

namespace engine {
namespace {

class ReadOnlyStore : public SqliteProgressStoreTest {
 protected:
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    SqliteProgressStoreTest::TearDown();
  }
};

struct ReadOnlyCase {
  const char* name;
  bool lastFrameInLog;  // killed with its last frame only in the log
  bool keepIndex;       // the log's index (-shm) is still there
  mode_t folderMode;
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"closed cleanly, file read-only", false, false, 0777},
    {"closed cleanly, folder read-only", false, false, 0555},
    {"killed with log and index, folder read-only", true, true, 0555},
    {"killed, log without its index, folder read-only", true, false, 0555},
};

TEST_F(ReadOnlyStore, IsReadAndPlayedWithAndNothingIsWritten) {
  for (const ReadOnlyCase& c : kReadOnlyCases) {
    SCOPED_TRACE(c.name);
    ::chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      auto store = open();
      store->setInt("coins", 1250);
      store->setString("pilot", "Ada");
    }
    if (c.lastFrameInLog) {
      runSqlKeepingLog(file(), "UPDATE progress SET value = 1300 WHERE key = 'coins'");
      ASSERT_TRUE(fs::exists(file().string() + "-shm"));
      if (!c.keepIndex) fs::remove(file().string() + "-shm");
    }
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      before.emplace_back(entry.path(), readBytes(entry.path()));
      ::chmod(entry.path().c_str(), 0444);
    }
    ::chmod(dir_.c_str(), c.folderMode);

    // As a player, not as root, whom no permission stops.
    const ChildRun run = runInChild(
        [&] {
          auto store = open();
          std::string out = "coins=" + std::to_string(store->getInt("coins")) +
                            " pilot=" + store->getString("pilot") +
                            " readOnly=" + std::to_string(store->readOnly()) +
                            " cause=" + std::to_string(static_cast<int>(store->readOnlyCause())) + "\n";
          store->setInt("coins", 2000);
          store->commitFrame();
          store->flush();
          store.reset();
          return out + linesContaining("store: ");
        },
        20, true);
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    const std::string coins = c.lastFrameInLog ? "1300" : "1250";
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')),
              "coins=" + coins + " pilot=Ada readOnly=1 cause=" +
                  std::to_string(static_cast<int>(ReadOnlyCause::CannotWrite)));
    // One line says the progress is played with and not saved, one at quit names what was lost.
    EXPECT_NE(run.output.find("cannot save progress to " + file().string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("playing with the progress saved in"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("and are lost: coins"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("could not open"), std::string::npos) << run.output;

    ::chmod(dir_.c_str(), 0755);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      ++files;
      bool known = false;
      for (const auto& [path, bytes] : before)
        if (path == entry.path()) known = readBytes(path) == bytes;
      EXPECT_TRUE(known) << entry.path() << " was made or changed";
    }
    EXPECT_EQ(files, before.size());
  }
}

// The same read-only path serves a host that must not write at all (a browser that keeps nothing).
TEST_F(ReadOnlyStore, OpenedReadOnlyOnRequest) {
  {
    auto store = open();
    store->setInt("coins", 40);
  }
  const std::string bytes = readBytes(file());
  auto store = SqliteProgressStore::openReadOnly(file(), "the browser keeps no files for this page");
  EXPECT_EQ(store->readOnlyCause(), ReadOnlyCause::Requested);
  EXPECT_EQ(store->readOnlyReason(), "the browser keeps no files for this page");
  EXPECT_EQ(store->getInt("coins"), 40);
  store->setInt("coins", 50);
  store->flush();
  store.reset();
  EXPECT_EQ(readBytes(file()), bytes);
  EXPECT_FALSE(fs::exists(file().string() + "-wal"));
}

}  // namespace
}  // namespace engine
