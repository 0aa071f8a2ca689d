// The player's progress kept in one SQLite file: every value lives in memory for reads, and the keys
// changed during a frame are written back in one transaction when the host commits the frame.
// Not thread-safe: the host owns it and calls it from the game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/progress_store.h"
#include "platform/sqlite/data_folder_lock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

// Why a store saves nothing from this session while it still plays with what it read.
enum class ReadOnlyCause {
  None,
  OtherCopy,    // another copy of the game holds the data folder
  OtherWriter,  // another program saved to the file while this copy had it open
  CannotWrite,  // the file, its folder or the disk refuses writes
  Runaway,      // a statement on the file ran past its limit (a hostile file)
  Requested,    // the host opened it read-only (a place that keeps nothing)
  NothingRead,  // no progress could be read either: everything lives in memory
};

class SqliteProgressStore final : public ProgressStore {
 public:
  // The store file's name inside the data folder.
  static constexpr std::string_view kFileName = "progress.db";

  // $XDG_DATA_HOME/korvalen when that is an absolute path, else $HOME/.local/share/korvalen.
  static std::filesystem::path defaultDataDir();
  // dataDir / kFileName; the app passes the folder from --data-dir, or defaultDataDir().
  static std::filesystem::path fileInDataDir(const std::filesystem::path& dataDir);

  // Opens or creates the store, creating parent folders as needed. Never fails: a damaged, foreign or
  // empty (0-byte) file is renamed aside with its side files and a fresh store is started; a store
  // that cannot be written (another copy of the game holds the folder, a read-only file, a full disk)
  // is read once and played with read-only, saying so once; and when nothing can be read either the
  // store keeps its values in memory only. In those cases persistent() is false, readOnly() says why,
  // and the destructor names the changes that were not saved. Problems are logged.
  // A file-size limit (RLIMIT_FSIZE) makes a write fail rather than kill the game: opening ignores
  // SIGXFSZ for the process.
  static std::unique_ptr<SqliteProgressStore> open(const std::filesystem::path& file);
  // Reads the store and never writes to it, nor to its folder; `reason` says why, for the log and the
  // player (readOnlyReason()).
  static std::unique_ptr<SqliteProgressStore> openReadOnly(const std::filesystem::path& file,
                                                           std::string reason);

  // Commits anything still changed, says which changes could not be saved, then closes the file
  // (folding the log into it).
  ~SqliteProgressStore() override;
  SqliteProgressStore(const SqliteProgressStore&) = delete;
  SqliteProgressStore& operator=(const SqliteProgressStore&) = delete;

  int getInt(std::string_view key, int fallback = 0) const override;
  float getFloat(std::string_view key, float fallback = 0) const override;
  std::string getString(std::string_view key, std::string_view fallback = {}) const override;
  bool hasKey(std::string_view key) const override;
  std::optional<ValueKind> kindOf(std::string_view key) const override;

  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;

  void commitFrame() override;
  void flush() override;
  void checkpointSoon() override;

  std::vector<StoredValue> entries() const override;

  // False when nothing from this session reaches the disk.
  bool persistent() const { return db_ != nullptr; }
  // The store plays with what it read (if anything) and saves nothing more; readOnlyReason() is one
  // phrase saying why ("another copy of the game (process 412) is using /home/ada/.local/share/korvalen").
  bool readOnly() const { return readOnlyCause_ != ReadOnlyCause::None; }
  ReadOnlyCause readOnlyCause() const { return readOnlyCause_; }
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  // One short line for the screen while the store saves nothing, else empty.
  std::string playerNotice() const;
  const std::filesystem::path& file() const { return file_; }
  // Keys changed since the last successful commit.
  std::size_t dirtyCount() const { return dirty_.size(); }
  // SQL statements SQLite has started on this store's connection since open, as SQLite itself
  // reports them; lets tests see that an idle frame touches no SQL.
  std::uint64_t statementsRun() const { return statementsRun_; }
  // Log checkpoints the background thread has finished (0 without one).
  unsigned backgroundCheckpoints() const;

 private:
  struct Entry {
    ValueKind kind = ValueKind::Int;
    bool dirty = false;
    bool unsaved = false;  // changed while the store could not be written
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
  };
  // Lets string_view lookups find std::string keys without building a temporary string. Deliberately not
  // noexcept: libstdc++ then keeps each key's hash in its node, so a lookup compares hashes before strings
  // instead of rehashing the keys it walks past (about twice as fast here).
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  explicit SqliteProgressStore(std::filesystem::path file);

  // Outcome of trying one file: usable, not a progress store (moved aside), or unusable for some other
  // reason such as permissions (left alone).
  enum class OpenResult { Ready, NotAStore, Unusable };
  OpenResult openFile(std::string& reason);
  bool createFile(std::string& reason);
  bool readWithoutWriting(std::string& reason);
  // Loads the rows through a connection on `uri` and closes it; a writable copy may have its log replayed.
  bool readConnection(const std::string& uri, bool writableCopy, std::string& reason);
  // Plays on with what can be read, saving nothing; logs one line naming the file and the reason.
  void playReadOnly(ReadOnlyCause cause, const std::string& reason);
  // Stops saving in the middle of a session, keeping the values in memory.
  void stopSaving(ReadOnlyCause cause, const std::string& reason);
  void guardConnection();
  static int onProgress(void* store);
  OpenResult checkOwnSchema(std::string& reason, bool& hasProgress);
  std::uint32_t dataVersion() const;
  void startCheckpointer();
  static int onLogCommit(void* store, sqlite3* db, const char* name, int pages);
  void reportUnsaved();
  bool prepareStatements();
  void loadRows();
  void closeDb(bool checkpointOnClose);
  Entry* find(std::string_view key);
  const Entry* find(std::string_view key) const;
  Entry& entryFor(std::string_view key);
  void markDirty(Map::value_type& item);
  bool writeDirty();
  bool exec(const char* sql);
  static int countStatement(unsigned type, void* store, void* statement, void* sql);
  void reportCommitFailure(std::string_view reason);

  std::filesystem::path file_;
  // Declared first so that it is let go last, after the file is closed.
  DataFolderLock lock_;
  ReadOnlyCause readOnlyCause_ = ReadOnlyCause::None;
  std::string readOnlyReason_;
  Map values_;
  std::vector<Map::value_type*> dirty_;

  sqlite3* db_ = nullptr;
  std::unique_ptr<WalCheckpointer> checkpointer_;
  int lastLogPages_ = 0;        // the log's length after the last commit, in pages
  int nextCheckpointAt_ = 256;  // the length at which the background thread is next asked
  int idleFrames_ = 0;          // frames in a row that committed nothing
  bool logUnfolded_ = false;    // commits were made since the background thread was last asked
  // The file's change counter after this connection's last look; another value means another writer.
  std::uint32_t dataVersion_ = 0;
  // Progress-handler calls during the statement running now (each call is ~1000 SQLite VM steps).
  std::uint32_t progressTicks_ = 0;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::uint64_t statementsRun_ = 0;
  bool commitFailing_ = false;
  // Something was committed since the last flush, so the file is not yet safe against power loss.
  bool unflushed_ = false;
};

}  // namespace engine
