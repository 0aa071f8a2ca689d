// The progress store's file (progress.db in the data folder, which --data-dir may point anywhere) as a
// crash, a full disk, another program or a hostile hand may leave it. An input is the file's bytes, or
// one of these headers and what follows it:
//   "sql:\n"      SQL run on a store the game made (triggers, views, other tables: a foreign schema)
//   "wal:\n"      the log beside an empty (0-byte) store file
//   "journal:\n"  the rollback journal beside an empty store file (a first start that never saved)
//   "new:\n"      a half-made store under the name the store is created under
// Opening never fails nor hangs; whatever is read back must be of the kind the store says it is, and a
// store that says it saves must keep a write across a reopen.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "fuzz_world.h"
#include "platform/sqlite/sqlite_progress_store.h"

namespace {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Refuses what could reach outside the file: attaching other files and pragmas (which can also turn
// the connection's own safety off).
int onlyThisFile(void*, int action, const char*, const char*, const char*, const char*) {
  return action == SQLITE_ATTACH || action == SQLITE_DETACH || action == SQLITE_PRAGMA ? SQLITE_DENY
                                                                                       : SQLITE_OK;
}

int stopLongSql(void* ticks) { return ++*static_cast<int*>(ticks) > 20000 ? 1 : 0; }

void runForeignSql(const std::filesystem::path& file, std::string_view sql) {
  // VACUUM INTO writes a file of its own choosing.
  for (std::size_t i = 0; i + 6 <= sql.size(); ++i) {
    std::string word(sql.substr(i, 6));
    for (char& c : word) c = static_cast<char>(c | 0x20);
    if (word == "vacuum") return;
  }
  engine::SqliteProgressStore::open(file)->setInt("coins", 3);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    int ticks = 0;
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(db, &onlyThisFile, nullptr);
    sqlite3_progress_handler(db, 1000, &stopLongSql, &ticks);
    sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

void checkReadBack(const engine::SqliteProgressStore& store) {
  for (const engine::StoredValue& v : store.entries()) {
    if (store.kindOf(v.key) != v.kind) std::abort();
    if (v.kind == engine::ValueKind::String && store.getString(v.key) != v.stringValue) std::abort();
    if (v.kind == engine::ValueKind::Int && store.getInt(v.key) != v.intValue) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In memory where the machine has a RAM disk (every input is synced to disk on close otherwise),
  // and removed at exit.
  struct Folder {
    std::filesystem::path path =
        std::filesystem::is_directory("/dev/shm")
            ? std::filesystem::path("/dev/shm") / ("korvalen-fuzz-store-" + std::to_string(::getpid()))
            : fuzzing::privateFolder("store");
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder kept;
  const std::filesystem::path& folder = kept.path;
  static const bool quiet = (engine::Log::setEcho(false), true);
  (void)quiet;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = engine::SqliteProgressStore::fileInDataDir(folder);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto body = [&](std::string_view header) {
    return input.substr(0, header.size()) == header ? input.substr(header.size()) : std::string_view();
  };
  auto side = [&](std::string_view suffix) {
    return std::filesystem::path(file.string() + std::string(suffix));
  };
  if (input.starts_with("sql:\n")) {
    runForeignSql(file, body("sql:\n"));
  } else if (input.starts_with("wal:\n")) {
    writeFile(file, "");
    writeFile(side("-wal"), body("wal:\n"));
  } else if (input.starts_with("journal:\n")) {
    writeFile(file, "");
    writeFile(side("-journal"), body("journal:\n"));
  } else if (input.starts_with("new:\n")) {
    writeFile(side(".new"), body("new:\n"));
  } else {
    writeFile(file, input);
  }
  bool saves = false;
  {
    auto store = engine::SqliteProgressStore::open(file);
    checkReadBack(*store);
    // A store that was read must take a write and keep it.
    store->setInt("fuzzWritten", 7);
    store->commitFrame();
    if (store->getInt("fuzzWritten") != 7) std::abort();
    saves = store->persistent() && !store->readOnly();
  }
  if (saves) {
    auto reopened = engine::SqliteProgressStore::open(file);
    checkReadBack(*reopened);
    if (reopened->getInt("fuzzWritten") != 7) std::abort();
  }
  engine::Log::clear();
  return 0;
}
