/*
 * Drives the SQLite progress store through real files. Setters change values in memory and mark
 * them dirty, commitFrame writes the dirty ones in one transaction, flush also folds the log into
 * the main file, and the destructor saves what is left. Most tests therefore write, end that
 * store, and open the file again to see what reached the disk. The failure tests first lock the
 * file, fill the disk, kill a child process or damage the bytes, then check both the surviving
 * values and how often the store warned.
 */
#include "platform/sqlite/sqlite_progress_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/sqlite/store_test_support.h"
#include "support/allocation_counter.h"

namespace engine {
namespace {

// Compares bit patterns because == is wrong here in both directions: a NaN would differ from
// itself, and 0.0 would equal -0.0, hiding a lost sign.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Entries are compared by position, so both lists must be in the same order. The size check leaves
// this function at once on a mismatch, which keeps the loop from indexing past the shorter list;
// the calling test still goes on.
void expectSameEntries(const std::vector<StoredValue>& actual, const std::vector<StoredValue>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_EQ(actual[i].kind, expected[i].kind);
    EXPECT_EQ(actual[i].intValue, expected[i].intValue);
    EXPECT_TRUE(sameBits(actual[i].floatValue, expected[i].floatValue))
        << actual[i].floatValue << " vs " << expected[i].floatValue;
    EXPECT_EQ(actual[i].stringValue, expected[i].stringValue);
  }
}

TEST_F(SqliteProgressStoreTest, EveryKindSurvivesReopen) {
  // The length is given because the constructor would otherwise stop at the NUL and keep just
  // "before": 6 + 1 + 5 = 12 bytes.
  const std::string withNul("before\0after", 12);
  const std::string longText(100000, 'x');
  std::vector<StoredValue> expected = {
      {"coins", ValueKind::Int, 1250, 0, ""},
      {"flag.bridge_burnt", ValueKind::Int, 1, 0, ""},
      {"int.max", ValueKind::Int, std::numeric_limits<int>::max(), 0, ""},
      {"int.min", ValueKind::Int, std::numeric_limits<int>::min(), 0, ""},
      {"float.best_time", ValueKind::Float, 0, 83.25f, ""},
      {"float.denormal", ValueKind::Float, 0, std::numeric_limits<float>::denorm_min(), ""},
      {"float.infinity", ValueKind::Float, 0, -std::numeric_limits<float>::infinity(), ""},
      {"float.nan", ValueKind::Float, 0, std::numeric_limits<float>::quiet_NaN(), ""},
      {"float.negative_zero", ValueKind::Float, 0, -0.0f, ""},
      {"float.tiny", ValueKind::Float, 0, 1e-30f, ""},
      {"name", ValueKind::String, 0, 0, "Drachenfeuer \xC3\x84\xC3\x96 \xE7\x81\xAB"},
      {"string.empty", ValueKind::String, 0, 0, ""},
      {"string.long", ValueKind::String, 0, 0, longText},
      {"string.nul", ValueKind::String, 0, 0, withNul},
      {"it's'); DROP TABLE progress; --", ValueKind::Int, 7, 0, ""},
      {"\xE9\xBE\x8D.level", ValueKind::Int, 3, 0, ""},
  };
  // std::string compares bytes as unsigned, so the key starting with \xE9 sorts last, after
  // "string.nul". The store's entries() has to use this same byte order, not a language-aware one.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  {
    auto store = open();
    ASSERT_TRUE(store->persistent());
    // Written in reverse so that entries() has to sort.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
      if (it->kind == ValueKind::Int) store->setInt(it->key, it->intValue);
      if (it->kind == ValueKind::Float) store->setFloat(it->key, it->floatValue);
      if (it->kind == ValueKind::String) store->setString(it->key, it->stringValue);
    }
    store->commitFrame();
    // The first comparison sees the values held in memory; the one after reopening sees what came
    // back from the file. A value damaged on the way to disk would pass here and fail there.
    expectSameEntries(store->entries(), expected);
  }
  auto reopened = open();
  expectSameEntries(reopened->entries(), expected);
  EXPECT_EQ(reopened->getInt("int.min"), std::numeric_limits<int>::min());
  EXPECT_TRUE(std::isnan(reopened->getFloat("float.nan")));
  EXPECT_EQ(reopened->getString("string.nul"), withNul);
  EXPECT_EQ(reopened->kindOf("float.tiny"), ValueKind::Float);
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

TEST_F(SqliteProgressStoreTest, MissingKeysAndOtherKindsReadTheFallback) {
  auto store = open();
  store->setInt("lives", 3);
  store->setFloat("speed", 1.5f);
  store->setString("pilot", "Ada");

  EXPECT_EQ(store->getInt("missing"), 0);
  EXPECT_EQ(store->getInt("missing", 7), 7);
  EXPECT_EQ(store->getFloat("missing"), 0.0f);
  EXPECT_EQ(store->getFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->getString("missing"), "");
  EXPECT_EQ(store->getString("missing", "none"), "none");
  EXPECT_FALSE(store->hasKey("missing"));
  EXPECT_EQ(store->kindOf("missing"), std::nullopt);

  // No conversion between kinds takes place: the int 3 is not read as 3.0f but gives the caller's
  // fallback, just as a missing key does.
  EXPECT_EQ(store->getFloat("lives", 9.5f), 9.5f);
  EXPECT_EQ(store->getString("lives", "x"), "x");
  EXPECT_EQ(store->getInt("speed", -1), -1);
  EXPECT_EQ(store->getString("speed"), "");
  EXPECT_EQ(store->getInt("pilot", 4), 4);
  EXPECT_EQ(store->getFloat("pilot"), 0.0f);

  EXPECT_EQ(store->kindOf("lives"), ValueKind::Int);
  EXPECT_EQ(store->kindOf("speed"), ValueKind::Float);
  EXPECT_EQ(store->kindOf("pilot"), ValueKind::String);
  EXPECT_TRUE(store->hasKey("pilot"));
}

TEST_F(SqliteProgressStoreTest, ReadsAllocateNothing) {
  // Keys too long for the short-string buffer, so a temporary std::string key would have to allocate.
  const std::string_view intKey = "campaign.chapter_three.convoy_escape.best_stars";
  const std::string_view floatKey = "campaign.chapter_three.convoy_escape.best_time";
  const std::string_view stringKey = "campaign.chapter_three.convoy_escape.pilot_name";
  auto store = open();
  store->setInt(intKey, 3);
  store->setFloat(floatKey, 42.5f);
  store->setString(stringKey, "Ada");
  store->commitFrame();
  const ProgressStore& reader = *store;
  // This thread only: the store's checkpoint thread may be working at the same moment.

  const std::size_t before = testing_support::allocationCountOnThisThread();
  // Covers a key that is found and one that is missing: 3 from the store plus the fallback 1 gives
  // 4. The results go into locals and are checked after the count, since the test macros may
  // allocate themselves.
  int sum = reader.getInt(intKey) + reader.getInt("campaign.chapter_four.not_played_yet_at_all", 1);
  float time = reader.getFloat(floatKey);
  bool known = reader.hasKey(stringKey) && reader.kindOf(floatKey) == ValueKind::Float;
  // The value is short enough for the string's own buffer. A long one would allocate for this copy
  // however the store looked it up.
  std::string name = reader.getString(stringKey);
  EXPECT_EQ(testing_support::allocationCountOnThisThread(), before);
  EXPECT_EQ(sum, 4);
  EXPECT_EQ(time, 42.5f);
  EXPECT_TRUE(known);
  EXPECT_EQ(name, "Ada");
}

TEST_F(SqliteProgressStoreTest, WritingAnotherKindReplacesTheValue) {
  {
    auto store = open();
    store->setString("reward", "");
    store->commitFrame();
    // An int 0 reads the same as the fallback of a string key, but it still has to replace the string.
    store->setInt("reward", 0);
    // The change of kind shows at once in memory, before any commit, and makes the key dirty
    // although the number is 0.
    EXPECT_EQ(store->kindOf("reward"), ValueKind::Int);
    EXPECT_EQ(store->dirtyCount(), 1u);
    // A first write of a value equal to the fallback still creates the key.
    store->setFloat("volume", 0.0f);
    EXPECT_TRUE(store->hasKey("volume"));
    store->commitFrame();
  }
  {
    auto store = open();
    EXPECT_EQ(store->kindOf("reward"), ValueKind::Int);
    EXPECT_EQ(store->kindOf("volume"), ValueKind::Float);
    store->setString("reward", "golden scale");
    EXPECT_EQ(store->getInt("reward", -1), -1);
    store->commitFrame();
  }
  auto store = open();
  EXPECT_EQ(store->getString("reward"), "golden scale");
  // "reward" went from string to int to string, yet there are just two entries, it and "volume": a
  // new kind replaces the row and does not add one beside it.
  EXPECT_EQ(store->entries().size(), 2u);
}

TEST_F(SqliteProgressStoreTest, DestructorSavesChangesNotYetCommitted) {
  // The store is a temporary that is destroyed at the end of this statement. Nothing calls
  // commitFrame, so the destructor is what saves the value that the next line reads through a new
  // store.
  open()->setInt("checkpoint", 4);
  EXPECT_EQ(open()->getInt("checkpoint"), 4);
}

TEST_F(SqliteProgressStoreTest, UnchangedWritesRunNoSql) {
  auto store = open();
  store->setInt("lives", 3);
  store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store->setFloat("zero", 0.0f);
  store->setString("pilot", "Ada");
  store->commitFrame();
  const std::uint64_t before = store->statementsRun();

  // A commit with nothing dirty must not even run BEGIN and COMMIT, because it is called in frames
  // where nothing changed.
  store->commitFrame();
  store->setInt("lives", 3);
  // Writing the same NaN again must count as unchanged. A setter comparing with == would find it
  // different each time and write it in every frame.
  store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store->setFloat("zero", 0.0f);
  store->setString("pilot", "Ada");
  EXPECT_EQ(store->dirtyCount(), 0u);
  store->commitFrame();
  EXPECT_EQ(store->statementsRun(), before);

  // -0 is a different value from 0 and must be saved.
  store->setFloat("zero", -0.0f);
  EXPECT_EQ(store->dirtyCount(), 1u);
  store->commitFrame();
  EXPECT_GT(store->statementsRun(), before);
}

TEST_F(SqliteProgressStoreTest, FrameIsOneTransaction) {
  auto store = open();
  // Ten keys are set and key0 is then set again, so 11 calls must lead to 1 + 10 + 1 = 12
  // statements. One statement per call would give 13.
  for (int i = 0; i < 10; ++i) store->setInt("key" + std::to_string(i), i);
  // Writing a key twice in a frame saves it once.
  store->setInt("key0", 100);
  const std::uint64_t before = store->statementsRun();
  store->commitFrame();
  // BEGIN, one write per key, COMMIT.
  EXPECT_EQ(store->statementsRun() - before, 12u);
  EXPECT_EQ(store->dirtyCount(), 0u);
}

TEST_F(SqliteProgressStoreTest, FailedCommitKeepsChangesAndWarnsOnce) {
  auto store = open();
  store->setInt("saved", 1);
  store->commitFrame();

  // A second connection holding the write lock makes every commit fail the way a full disk would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->setInt("coins", 10);
  // The commit comes first in the loop, so "frame" becomes dirty after the first failure and its
  // last value, 4, is set after the last attempt. That leaves two dirty keys, "coins" and "frame",
  // and five failed commits that may warn once.
  for (int frame = 0; frame < 5; ++frame) {
    store->commitFrame();
    store->setInt("frame", frame);
  }
  EXPECT_EQ(store->dirtyCount(), 2u);
  EXPECT_EQ(warningsContaining("store: could not save progress to " + file().string()), 1);

  // Ending the other connection's empty transaction releases the write lock. The next commitFrame
  // must then save the kept changes without the setters being called again.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  store->commitFrame();
  EXPECT_EQ(store->dirtyCount(), 0u);
  EXPECT_TRUE(Log::contains("works again"));

  // A second failure later is reported again.
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->setInt("coins", 11);
  store->commitFrame();
  EXPECT_EQ(warningsContaining("store: could not save progress to "), 2);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The last commit failed and left "coins" at 11 unsaved. The lock is gone by now, so the
  // destructor can save it, and the reopened store shows 11 and not 10.
  store.reset();
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("saved"), 1);
  EXPECT_EQ(reopened->getInt("coins"), 11);
  EXPECT_EQ(reopened->getInt("frame"), 4);
}

TEST_F(SqliteProgressStoreTest, FlushPutsEverythingInTheMainFile) {
  auto store = open();
  store->setInt("committed", 1);
  store->commitFrame();
  store->setString("pending", "flushed without a commit");
  store->flush();
  EXPECT_EQ(store->dirtyCount(), 0u);

  // A copy of the database file alone, without its log, holds only what was checkpointed into it.
  const fs::path copy = dir_ / "copy" / "progress.db";
  fs::create_directories(copy.parent_path());
  fs::copy_file(file(), copy);
  // The copy lies in a folder of its own, so SQLite finds no log beside it. The first store is
  // still open, which means its destructor cannot be what put the values into the main file.
  auto fromCopy = SqliteProgressStore::open(copy);
  EXPECT_EQ(fromCopy->getInt("committed"), 1);
  EXPECT_EQ(fromCopy->getString("pending"), "flushed without a commit");
}

// The child process opens the store, commits, writes more and is killed before committing again.
TEST_F(SqliteProgressStoreTest, KillAfterCommitKeepsCommittedWritesOnly) {
  {
    auto store = open();
    store->setInt("earlier", 5);
    store->commitFrame();
  }
  // The first store is closed before the fork, because an SQLite connection must not be carried
  // into a child process. The child opens its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = open();
    store->setInt("level", 2);
    store->setFloat("best_time", 61.5f);
    store->setString("pilot", "Ada");
    store->commitFrame();
    // These three writes stay in memory. SIGKILL cannot be caught and runs no destructors, so
    // nothing gets the chance to save them on the way out.
    store->setInt("level", 3);
    store->setInt("earlier", 6);
    store->setString("uncommitted", "lost");
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Tells the intended kill from a child that ended in another way, whose file would prove
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  auto store = open();
  EXPECT_EQ(store->getInt("level"), 2);
  EXPECT_EQ(store->getFloat("best_time"), 61.5f);
  EXPECT_EQ(store->getString("pilot"), "Ada");
  // The child set this to 6 without committing, so the value from before the fork must still be
  // there.
  EXPECT_EQ(store->getInt("earlier"), 5);
  EXPECT_FALSE(store->hasKey("uncommitted"));
  EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

// The child commits frame after frame and reports each returned commit through a pipe; it is killed at
// an arbitrary moment, often in the middle of a commit. Every reported frame must be there, and no frame
// may be half written.
TEST_F(SqliteProgressStoreTest, KillAtAnyMomentKeepsWholeFrames) {
  // The rounds share one file, so each later round starts from what the store recovered after the
  // kill before it.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      auto store = open();
      // Goes on after the last saved frame, so the numbers keep rising from round to round. The
      // upper bound just ends the loop if the kill never comes.
      for (int frame = store->getInt("frame") + 1; frame < 10000000; ++frame) {
        store->setInt("frame", frame);
        store->setString("label", "frame " + std::to_string(frame));
        store->setInt("frame_copy", frame);
        store->commitFrame();
        // The number is sent after commitFrame has returned, so a frame that arrives in the pipe
        // is one the store has promised to keep. The child leaves by _exit when the pipe fails,
        // without running the store's destructor.
        if (::write(fds[1], &frame, sizeof frame) != sizeof frame) ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its copy of the write end. Otherwise read would not report the end of
    // the pipe once the child is dead, and draining it would wait forever.
    int lastReported = 0;
    int frame = 0;
    // Round 0 waits for 20 reports and round 5 for 95, then a sleep of 0 to 685 microseconds
    // shifts the kill to another point within a commit. Reports still in the pipe after the kill
    // are read too, since they also stand for finished commits.
    for (int reports = 0; reports < 20 + round * 15 && ::read(fds[0], &frame, sizeof frame) == sizeof frame;)
      lastReported = frame, ++reports;
    ::usleep(static_cast<useconds_t>(round * 137));
    ::kill(child, SIGKILL);
    while (::read(fds[0], &frame, sizeof frame) == sizeof frame) lastReported = frame;
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    ASSERT_GT(lastReported, 0);

    auto store = open();
    const int saved = store->getInt("frame");
    // The saved frame may be later than the last reported one: the kill can fall between the end
    // of a commit and the write to the pipe.
    EXPECT_GE(saved, lastReported);
    // The three values are set in the same frame, so a difference between them would mean that a
    // transaction was saved in part.
    EXPECT_EQ(store->getInt("frame_copy"), saved);
    EXPECT_EQ(store->getString("label"), "frame " + std::to_string(saved));
  }
  EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

struct DamagedFile {
  const char* name;
  // Writes the damaged file (and any side files) at the path.
  void (*make)(const fs::path& file);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// DamagedFile. Each one gets the path of the main file and derives the names of side files from
// it, as SQLite does with -wal and -shm.
const DamagedFile kDamagedFiles[] = {
    {"random bytes with side files",
     [](const fs::path& file) {
       writeBytes(file, randomBytes(8192, 1));
       writeBytes(fs::path(file.string() + "-wal"), randomBytes(4000, 2));
       writeBytes(fs::path(file.string() + "-shm"), randomBytes(32768, 3));
     }},
    {"text file", [](const fs::path& file) { writeBytes(file, "coins=100\nlevel=3\n"); }},
    {"another program's database",
     [](const fs::path& file) {
       runSql(
           file,
           "CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO players VALUES(1, 'Ada');");
     }},
    {"another program's database with changes in its log",
     [](const fs::path& file) {
       runSqlKeepingLog(
           file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('Ada', 9);");
       // Makes sure the case is what it claims to be. With an empty log it would only repeat the
       // case before it.
       ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
     }},
    {"progress table of the wrong shape",
     [](const fs::path& file) {
       runSql(
           file,
           "CREATE TABLE progress(id INTEGER PRIMARY KEY, score REAL); INSERT INTO progress VALUES(1, 2.5);");
     }},
    {"progress table without a primary key",
     [](const fs::path& file) { runSql(file, "CREATE TABLE progress(key TEXT, kind TEXT, value);"); }},
    {"store with damaged pages",
     [](const fs::path& file) {
       {
         // The inner block closes the store before the file's bytes are read and changed.
         auto store = SqliteProgressStore::open(file);
         for (int i = 0; i < 400; ++i)
           store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
       }
       std::string bytes = readBytes(file);
       // The overwritten range ends at byte 20480, so the file must be longer than that. 400
       // values of 200 characters give at least 80000 bytes.
       ASSERT_GT(bytes.size(), 6 * 4096u);
       // Overwrites bytes 8192 to 20479 and leaves the start of the file alone. The header still
       // says SQLite database, so the damage has to be found by reading further in.
       for (std::size_t i = 4096 * 2; i < 4096 * 5; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
       writeBytes(file, bytes);
     }},
};

TEST_F(SqliteProgressStoreTest, DamagedOrForeignFileIsMovedAsideAndStartedFresh) {
  for (const DamagedFile& damaged : kDamagedFiles) {
    SCOPED_TRACE(damaged.name);
    // Starting from an empty folder makes the count of one moved file below hold for this case
    // alone.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    damaged.make(file());
    Log::clear();
    // The contents are taken before the store opens the file, so the moved copy can be compared
    // byte for byte with what was there.
    const std::string original = readBytes(file());
    const std::string originalWal = readBytes(file().string() + "-wal");
    const bool hadWal = fs::exists(file().string() + "-wal");

    {
      auto store = open();
      EXPECT_TRUE(store->persistent());
      EXPECT_TRUE(store->entries().empty());
      store->setInt("fresh", 1);
    }

    const auto moved = movedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), original);
    // Reading a store opens its log, so an empty one may have been made and moved along with it.
    if (hadWal) {
      EXPECT_EQ(readBytes(moved[0].string() + "-wal"), originalWal);
    } else {
      EXPECT_EQ(readBytes(moved[0].string() + "-wal"), "");
    }
    EXPECT_EQ(
        warningsContaining("store: progress file " + file().string() + " is not a readable progress store ("),
        1);
    EXPECT_EQ(warningsContaining("moved it to " + moved[0].string() + " and started fresh"), 1);

    // The second open must be silent and must not move anything: the fresh file has to be accepted
    // as the store's own, or progress would be thrown away at each start.
    Log::clear();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("fresh"), 1);
    EXPECT_EQ(reopened->entries().size(), 1u);
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
    EXPECT_EQ(movedAside().size(), 1u);
  }
}

TEST_F(SqliteProgressStoreTest, UnreadableRowsAreSkippedByKey) {
  {
    auto store = open();
    store->setInt("good", 1);
  }
  // Three ways in which value and kind disagree: text under int, a number under string, and
  // 5000000000, which SQLite can hold in 64 bits but which is above the int maximum of 2147483647.
  runSql(file(),
         "INSERT INTO progress VALUES('bad.int', 'int', 'three'); "
         "INSERT INTO progress VALUES('huge.int', 'int', 5000000000); "
         "INSERT INTO progress VALUES('bad.string', 'string', 12);");
  auto store = open();
  EXPECT_EQ(store->getInt("good"), 1);
  for (const char* key : {"bad.int", "huge.int", "bad.string"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->hasKey(key));
    EXPECT_EQ(warningsContaining(file().string() + " holds an unreadable value for key '" + key + "'"), 1);
  }
  // A few bad rows must not condemn the whole file, or the good key would be lost with them.
  EXPECT_TRUE(movedAside().empty());
  // Writing the key again repairs the row.
  store->setInt("bad.int", 3);
  store.reset();
  EXPECT_EQ(open()->getInt("bad.int"), 3);
}

TEST_F(SqliteProgressStoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
  // Copies already named for every second this test can run in, so the store must find another name.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> earlier;
  // Takes five names, from one second ago to three seconds ahead, since the clock may move on
  // before the store picks its name.
  for (std::time_t t = now - 1; t <= now + 3; ++t) {
    earlier.push_back(dir_ / ("progress.db.corrupt-" + stampAt(t)));
    writeBytes(earlier.back(), "earlier copy " + std::to_string(t));
  }
  const std::string damaged = randomBytes(3000, 9);
  writeBytes(file(), damaged);

  auto store = open();
  EXPECT_TRUE(store->persistent());
  // rfind with position 0 tests for a prefix, so each older copy must still begin with the text
  // written above.
  for (const fs::path& copy : earlier) EXPECT_EQ(readBytes(copy).rfind("earlier copy ", 0), 0u) << copy;
  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), earlier.size() + 1);
  int withDamagedBytes = 0;
  // Adds 0 or 1 per file. Exactly one of the six must hold the damaged bytes, which shows that the
  // new copy was neither lost nor written over an old one.
  for (const fs::path& copy : moved) withDamagedBytes += readBytes(copy) == damaged;
  EXPECT_EQ(withDamagedBytes, 1);
}

TEST_F(SqliteProgressStoreTest, EmptyFileIsReportedAndMovedAsideLikeAnyBadFile) {
  // A file truncated to 0 bytes has lost its progress: say so, and keep it for a look.
  writeBytes(file(), "");
  {
    auto store = open();
    EXPECT_TRUE(store->persistent());
    // SQLite by itself takes a file of 0 bytes for a new, empty database, so without a check by
    // the store the loss would go unnoticed.
    EXPECT_TRUE(store->entries().empty());
    store->setString("pilot", "Ada");
  }
  EXPECT_EQ(open()->getString("pilot"), "Ada");
  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(fs::file_size(moved[0]), 0u);
  EXPECT_EQ(
      warningsContaining("is not a readable progress store (the file is empty (0 bytes)); moved it to " +
                         moved[0].string()),
      1);
}

TEST_F(SqliteProgressStoreTest, UnwritablePlaceKeepsProgressInMemory) {
  // A regular file where the folder should be, and a folder where the file should be: neither can hold a
  // store, and neither is ours to move away.
  writeBytes(dir_ / "blocker", "not a folder");
  fs::create_directories(dir_ / "folder.db");
  // The first path fails when its folders are made, because "blocker" is a file. The second fails
  // when the file is opened, because it is a folder.
  for (const fs::path& path : {dir_ / "blocker" / "korvalen" / "progress.db", dir_ / "folder.db"}) {
    SCOPED_TRACE(path.string());
    Log::clear();
    auto store = SqliteProgressStore::open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(Log::contains("error: store: "));
    // The message may name the file or its folder, depending on which step failed.
    EXPECT_TRUE(Log::contains(path.string()) || Log::contains(path.parent_path().string()));
    store->setInt("coins", 5);
    store->setString("pilot", "Ada");
    store->commitFrame();
    store->flush();
    // Without a file the commit still clears the dirty marks, so changes do not pile up through
    // the session, and the values stay readable.
    EXPECT_EQ(store->dirtyCount(), 0u);
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_EQ(store->getString("pilot"), "Ada");
  }
  EXPECT_EQ(readBytes(dir_ / "blocker"), "not a folder");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));
  EXPECT_TRUE(movedAside().empty());
}

TEST_F(SqliteProgressStoreTest, OpeningCreatesMissingFolders) {
  const fs::path nested = dir_ / "a" / "b" / std::string(SqliteProgressStore::kFileName);
  // The temporary store is closed at the end of this statement, so the next line opens the file
  // anew and reads from disk.
  SqliteProgressStore::open(nested)->setInt("coins", 3);
  EXPECT_EQ(SqliteProgressStore::open(nested)->getInt("coins"), 3);
}

// Restores an environment variable when the scope ends, also when a test leaves early. The
// environment belongs to the whole process, so a changed HOME would otherwise reach the tests that
// run later.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    // The text is copied because a later setenv may invalidate the pointer from getenv. A variable
    // that was not set leaves saved_ empty, which is different from one set to "".
    if (const char* v = std::getenv(name)) saved_ = v;
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A null value removes the variable, while "" sets it to an empty text. The data folder cases
  // need both.
  void set(const char* value) {
    if (value)
      ::setenv(name_, value, 1);
    else
      ::unsetenv(name_);
  }

 private:
  // The pointer is kept without a copy, so the name must outlive this object. The string literals
  // used below do.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST_F(SqliteProgressStoreTest, FullDiskAtStartPlaysWithTheSavedProgressAndSaysSoOnce) {
  // Closed cleanly, and killed with its last frame still only in the log.
  for (const bool lastFrameInLog : {false, true}) {
    SCOPED_TRACE(lastFrameInLog ? "last frame in the log" : "closed cleanly");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      auto store = open();
      store->setInt("coins", 1250);
      store->setString("pilot", "Ada");
    }
    if (lastFrameInLog) runSqlKeepingLog(file(), "UPDATE progress SET value = 1300 WHERE key = 'coins'");
    Log::clear();
    // The results are carried out of the block so that the checks run when the disk has room
    // again.
    int coins = 0, changedCoins = 0;
    std::string pilot;
    bool persistent = true;
    {
      // Declared before the store and so destroyed after it. The store's destructor still meets
      // the full disk, which is what produces the warning about lost changes.
      FullDisk full(0);
      auto store = open();
      coins = store->getInt("coins");
      pilot = store->getString("pilot");
      persistent = store->persistent();
      store->setInt("coins", 2000);
      store->setInt("level", 3);
      // Three commits, yet the warning counted below must appear once.
      for (int frame = 0; frame < 3; ++frame) store->commitFrame();
      changedCoins = store->getInt("coins");
    }
    EXPECT_EQ(coins, lastFrameInLog ? 1300 : 1250);
    EXPECT_EQ(pilot, "Ada");
    EXPECT_FALSE(persistent);
    EXPECT_EQ(changedCoins, 2000) << "the session plays on with its changes in memory";
    EXPECT_EQ(warningsContaining("cannot save progress to " + file().string()), 1);
    EXPECT_EQ(warningsContaining("these changes could not be saved to " + file().string() +
                                 " and are lost: coins, level"),
              1);
    EXPECT_TRUE(movedAside().empty()) << "the saved progress is not a bad file";
    // The 2000 from the session lived in memory alone. The file must still give the old value,
    // including the 1300 that was only in the log.
    EXPECT_EQ(open()->getInt("coins"), lastFrameInLog ? 1300 : 1250);
  }
}

TEST_F(SqliteProgressStoreTest, DiskFillingDuringPlayNamesTheUnsavedChangesAtQuit) {
  // Opened and committed while there is still room, so unlike in the test above the store starts
  // out able to save, and the failure comes in the middle of play.
  auto store = open();
  store->setInt("coins", 1);
  store->commitFrame();
  {
    // Room for the log's index and a few small frames, not for a long text.
    FullDisk full(32768);
    store->setInt("coins", 2);
    // 100000 characters cannot fit into the 32768 allowed. "coins" would fit by itself but shares
    // the transaction, so it is lost along with "diary" and the file keeps 1.
    store->setString("diary", std::string(100000, 'x'));
    for (int frame = 0; frame < 3; ++frame) store->commitFrame();
    // Ends the store while the disk is still full. Outside this block the destructor could save
    // both changes and there would be nothing to report.
    store.reset();
  }
  EXPECT_EQ(warningsContaining("store: could not save progress to " + file().string()), 1);
  EXPECT_EQ(warningsContaining("these changes could not be saved to " + file().string() +
                               " and are lost: coins, diary"),
            1);
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("coins"), 1);
  EXPECT_FALSE(reopened->hasKey("diary"));
}

// The log is folded into the main file by the background thread, never by a frame commit; a scene
// change asks for it too. Either way the main file ends up holding the frames.
TEST_F(SqliteProgressStoreTest, LogIsFoldedInOffTheFramePath) {
  auto store = open();
  // Polls once per millisecond, 2000 times at most, so about two seconds, and returns the count it
  // ended with. A thread that does nothing then fails the check and does not hang the test.
  const auto waitForCheckpoints = [&](unsigned atLeast) {
    for (int i = 0; i < 2000 && store->backgroundCheckpoints() < atLeast; ++i) ::usleep(1000);
    return store->backgroundCheckpoints();
  };
  const std::uintmax_t emptySize = fs::file_size(file());
  store->setString("notes", std::string(3000, 'a'));
  store->commitFrame();
  store->checkpointSoon();
  EXPECT_GE(waitForCheckpoints(1), 1u) << "a scene change folds the log in";
  EXPECT_GT(fs::file_size(file()), emptySize);
  // A long session: the log grows past its limit and the thread is woken by the commits.
  const unsigned before = store->backgroundCheckpoints();
  // Each frame rewrites a text of 3000 characters with a new letter, so no commit is skipped as
  // unchanged and about 1.8 MB of text passes through the log.
  for (int frame = 0; frame < 600; ++frame) {
    store->setString("notes", std::string(3000, static_cast<char>('a' + frame % 26)));
    store->commitFrame();
  }
  EXPECT_GT(waitForCheckpoints(before + 1), before);
  store->flush();
  EXPECT_EQ(store->dirtyCount(), 0u);
  EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
  store.reset();
  // The last frame is 599, and 599 % 26 is 1, so the file must hold the letter 'b'.
  EXPECT_EQ(open()->getString("notes"), std::string(3000, static_cast<char>('a' + 599 % 26)));
}

TEST(SqliteProgressStoreDataDir, FollowsXdgDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/ada", "/data/xdg/korvalen"},
      {nullptr, "/home/ada", "/home/ada/.local/share/korvalen"},
      {"", "/home/ada", "/home/ada/.local/share/korvalen"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {"relative/data", "/home/ada", "/home/ada/.local/share/korvalen"},
  };
  // Created before the loop, so the original values are saved once and put back after the last
  // case, not between cases.
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  for (const Case& c : cases) {
    // A null pointer must not be added to a std::string, so the unset case gets a text of its own.
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)"));
    xdg.set(c.xdg);
    home.set(c.home);
    EXPECT_EQ(SqliteProgressStore::defaultDataDir(), fs::path(c.expected));
  }
  EXPECT_EQ(SqliteProgressStore::fileInDataDir("/games/save"), fs::path("/games/save/progress.db"));
}

}  // namespace
}  // namespace engine
