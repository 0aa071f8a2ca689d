// The progress store's file (progress.db in the data folder, which --data-dir may point anywhere) as a
// crash, a full disk, another program or a hostile hand may leave it: each input is the file's bytes.
// Opening never fails; whatever is read back must be of the kind the store says it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz_world.h"
#include "platform/sqlite/sqlite_progress_store.h"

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
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = engine::SqliteProgressStore::open(file);
    for (const engine::StoredValue& v : store->entries()) {
      if (store->kindOf(v.key) != v.kind) std::abort();
      if (v.kind == engine::ValueKind::String && store->getString(v.key) != v.stringValue) std::abort();
      if (v.kind == engine::ValueKind::Int && store->getInt(v.key) != v.intValue) std::abort();
    }
    // A store that was read must take a write and keep it.
    store->setInt("fuzzWritten", 7);
    store->commitFrame();
    if (store->getInt("fuzzWritten") != 7) std::abort();
  }
  engine::Log::clear();
  return 0;
}
