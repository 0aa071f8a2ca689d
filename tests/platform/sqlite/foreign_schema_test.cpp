// A progress file holding objects the game never makes (triggers, views, indexes, other tables, a
// progress table made differently) is a foreign file: moved aside like a damaged one, and nothing in
// it runs on the game's commits.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "platform/sqlite/store_test_support.h"

namespace engine {
namespace {

class ForeignSchema : public SqliteProgressStoreTest {};

constexpr const char* kEndless =
    "SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)";

struct ForeignCase {
  const char* name;
  std::string sql;     // run on a store the game made
  const char* reason;  // what the warning names
};

const ForeignCase kForeignCases[] = {
    {"an endless trigger on every write",
     std::string("CREATE TRIGGER spin AFTER INSERT ON progress BEGIN ") + kEndless +
         "; END; CREATE TRIGGER spin2 AFTER UPDATE ON progress BEGIN " + kEndless + "; END;",
     "it holds a trigger 'spin'"},
    {"a trigger that fails every write",
     "CREATE TRIGGER no BEFORE INSERT ON progress BEGIN SELECT RAISE(ABORT, 'no'); END; "
     "CREATE TRIGGER no2 BEFORE UPDATE ON progress BEGIN SELECT RAISE(ABORT, 'no'); END;",
     "it holds a trigger 'no'"},
    {"a view", std::string("CREATE VIEW spinning AS ") + kEndless, "it holds a view 'spinning'"},
    {"an index", "CREATE INDEX by_kind ON progress(kind)", "it holds an index 'by_kind'"},
    {"another table beside progress", "CREATE TABLE extra(x); INSERT INTO extra VALUES(1)",
     "it holds a table 'extra'"},
    {"a progress table with a check that fails every write",
     "DROP TABLE progress; CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
     "value CHECK(value < 0)) WITHOUT ROWID",
     "its progress table is not the game's"},
};

TEST_F(ForeignSchema, FileIsMovedAsideAndTheGameStartsFresh) {
  for (const ForeignCase& c : kForeignCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      auto store = open();
      store->setInt("coins", 1);
    }
    runSql(file(), c.sql.c_str());
    const std::string original = readBytes(file());

    // In a child that is stopped if a commit never returns.
    const ChildRun run = runInChild([&] {
      std::string out;
      {
        auto store = open();
        out += "entries=" + std::to_string(store->entries().size()) + "\n";
        store->setInt("fresh", 1);
        store->commitFrame();
        out += "dirty=" + std::to_string(store->dirtyCount()) + "\n";
      }
      out += "reopened fresh=" + std::to_string(open()->getInt("fresh")) + "\n";
      return out + linesContaining("store: ");
    });
    ASSERT_TRUE(run.exited) << (run.signal == SIGALRM ? "hung" : "signal " + std::to_string(run.signal));
    EXPECT_NE(run.output.find("entries=0\ndirty=0\nreopened fresh=1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("is not a readable progress store (" + std::string(c.reason)),
              std::string::npos)
        << run.output;
    const auto moved = movedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), original);
  }
}

// Another program adds an endless trigger while the game runs: the game's next commit must return.
TEST_F(ForeignSchema, TriggerAddedWhileTheGameRunsNeverRuns) {
  const ChildRun run = runInChild([&] {
    auto store = open();
    store->setInt("coins", 1);
    store->commitFrame();
    runSql(
        file(),
        (std::string("CREATE TRIGGER spin AFTER UPDATE ON progress BEGIN ") + kEndless + "; END;").c_str());
    store->setInt("coins", 2);
    store->commitFrame();
    store->flush();
    return std::string("returned cause=") + std::to_string(static_cast<int>(store->readOnlyCause()));
  });
  ASSERT_TRUE(run.exited) << (run.signal == SIGALRM ? "hung" : "signal " + std::to_string(run.signal));
  EXPECT_EQ(run.output, "returned cause=" + std::to_string(static_cast<int>(ReadOnlyCause::OtherWriter)));
}

}  // namespace
}  // namespace engine
