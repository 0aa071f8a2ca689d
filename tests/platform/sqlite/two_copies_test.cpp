// Two copies of the game on one data folder, and other writers of the progress file: the second copy
// notices the first and plays read-only, and no copy saves over changes it has not seen.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>

#include "engine/log.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "platform/sqlite/store_test_support.h"

namespace engine {
namespace {

class TwoCopies : public SqliteProgressStoreTest {};

// One won mission as the game pays it: a read of the cash, 100 more written back, the frame committed.
void winMission(SqliteProgressStore& store) {
  store.setInt("totalCash", store.getInt("totalCash") + 100);
  store.commitFrame();
}

// The first copy is a real second process; each copy wins 40 missions, interleaved.
TEST_F(TwoCopies, SecondProcessOnTheFolderPlaysReadOnlyAndSavesOverNothing) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    Log::setEcho(false);
    ::alarm(20);
    auto store = open();
    for (int i = 0; i < 20; ++i) winMission(*store);
    char c = 1;
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
    for (int i = 0; i < 20; ++i) winMission(*store);
    store.reset();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  {
    auto second = open();
    EXPECT_TRUE(second->readOnly());
    EXPECT_EQ(second->readOnlyCause(), ReadOnlyCause::OtherCopy);
    EXPECT_FALSE(second->persistent());
    EXPECT_EQ(second->getInt("totalCash"), 2000) << "the second copy plays with what the first has saved";
    EXPECT_EQ(warningsContaining("store: another copy of the game (process " + std::to_string(first) +
                                 ") is using the data folder " + dir_.string()),
              1);
    EXPECT_FALSE(second->playerNotice().empty());
    for (int i = 0; i < 40; ++i) winMission(*second);
    EXPECT_EQ(second->getInt("totalCash"), 6000) << "and plays on with its own changes in memory";
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "first copy status " << status;
  }
  EXPECT_EQ(warningsContaining("these changes could not be saved to " + file().string() +
                               " and are lost: totalCash"),
            1);
  auto after = open();
  EXPECT_TRUE(after->persistent()) << "the folder is free once the first copy has quit";
  EXPECT_EQ(after->getInt("totalCash"), 4000) << "every mission the first copy saved is there";
}

TEST_F(TwoCopies, TwoStoresInOneProcessTakeTurnsOnTheFolder) {
  auto first = open();
  first->setString("pilot", "Ada");
  first->commitFrame();
  Log::clear();
  {
    auto second = open();
    EXPECT_EQ(second->readOnlyCause(), ReadOnlyCause::OtherCopy);
    EXPECT_EQ(second->getString("pilot"), "Ada");
    second->setString("pilot", "Grace");
    second->flush();
    EXPECT_EQ(first->getString("pilot"), "Ada");
  }
  first->setInt("level", 2);
  first->commitFrame();
  EXPECT_TRUE(first->persistent()) << "a read-only second copy changes nothing for the first";
  first.reset();
  auto third = open();
  EXPECT_FALSE(third->readOnly());
  EXPECT_EQ(third->getString("pilot"), "Ada");
  EXPECT_EQ(third->getInt("level"), 2);
}

// Another program (a build without the folder lock, a hand with a database tool) saves to the file
// while the game runs: the game's next commit finds it and does not write over it.
TEST_F(TwoCopies, ChangeSavedByAnotherWriterIsNotOverwritten) {
  auto store = open();
  store->setInt("totalCash", 100);
  store->setInt("levels0", 1);
  store->commitFrame();
  runSql(file(), "UPDATE progress SET value = 9000 WHERE key = 'totalCash'");
  Log::clear();

  store->setInt("totalCash", 200);
  store->setInt("levels0", 2);
  store->commitFrame();
  EXPECT_EQ(store->readOnlyCause(), ReadOnlyCause::OtherWriter);
  EXPECT_EQ(warningsContaining("another program saved to " + file().string()), 1);
  store->setInt("levels0", 3);
  store->commitFrame();
  store.reset();
  EXPECT_EQ(warningsContaining("these changes could not be saved to " + file().string() +
                               " and are lost: levels0, totalCash"),
            1);

  auto reopened = open();
  EXPECT_EQ(reopened->getInt("totalCash"), 9000);
  EXPECT_EQ(reopened->getInt("levels0"), 1);
}

// The store's own background checkpoints and flushes are not another writer.
TEST_F(TwoCopies, OwnCheckpointsAreNotMistakenForAnotherWriter) {
  auto store = open();
  for (int frame = 0; frame < 400; ++frame) {
    store->setString("notes", std::string(3000, static_cast<char>('a' + frame % 26)));
    store->commitFrame();
    if (frame % 50 == 0) store->checkpointSoon();
    if (frame % 120 == 0) store->flush();
    if (frame % 7 == 0) ::usleep(200);
  }
  EXPECT_FALSE(store->readOnly()) << store->readOnlyReason();
  EXPECT_GT(store->backgroundCheckpoints(), 0u);
}

// Nor is a commit of its own that failed: when a full disk has room again, saving goes on.
TEST_F(TwoCopies, OwnFailedCommitsAreNotMistakenForAnotherWriter) {
  auto store = open();
  store->setInt("coins", 1);
  store->commitFrame();
  {
    FullDisk full(32768);
    store->setString("diary", std::string(100000, 'x'));
    for (int frame = 0; frame < 3; ++frame) store->commitFrame();
  }
  EXPECT_EQ(store->dirtyCount(), 1u);
  store->setInt("coins", 2);
  store->commitFrame();
  EXPECT_FALSE(store->readOnly()) << store->readOnlyReason();
  EXPECT_EQ(store->dirtyCount(), 0u);
  EXPECT_TRUE(Log::contains("works again"));
  store.reset();
  EXPECT_EQ(open()->getInt("coins"), 2);
}

}  // namespace
}  // namespace engine
