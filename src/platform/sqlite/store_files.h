// The progress store's files as files, before and around SQLite: the side files SQLite keeps beside
// the store, moving a bad store aside, and what a 0-byte store file means from what lies beside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::store_files {

// The files SQLite keeps beside a store: they belong to it and move with it.
inline constexpr std::string_view kSideFiles[] = {"-wal", "-shm", "-journal"};

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix);
bool pathTaken(const std::filesystem::path& path);
// The size of a regular file, or -1 when there is none.
long long sizeOf(const std::filesystem::path& path);

// Renames the file and its side files to a name beside it that nothing uses yet. Returns the new name
// of the main file, or an empty path with the reason when something could not be moved.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& failure);
// Removes the file and its side files; false when one of them stays.
bool removeWithSideFiles(const std::filesystem::path& file);

// The file's absolute name as the path of an SQLite URI ('%', '?' and '#' escaped).
std::string uriPath(const std::filesystem::path& file);
// Makes the folder's entries (a new or renamed file) durable.
void syncFolder(const std::filesystem::path& file);

// What a store file of 0 bytes is, judged before SQLite sees it: SQLite takes any 0-byte file for a new
// store and deletes a log beside it.
enum class EmptyStore {
  NotEmpty,        // not a 0-byte regular file: SQLite may look at it
  NeverCommitted,  // left by a first start that was stopped before anything was saved
  Empty,           // a store that lost its contents
  EmptyWithLog,    // lost its contents, but the log beside it still holds commits
};
EmptyStore classifyEmpty(const std::filesystem::path& file);

}  // namespace engine::store_files
