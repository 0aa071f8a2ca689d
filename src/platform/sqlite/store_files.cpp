#include "platform/sqlite/store_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <system_error>

namespace engine::store_files {

namespace fs = std::filesystem;

namespace {

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A rollback journal starts with these bytes, then the record count, a nonce and the page count the
// store had before the transaction (big-endian).
constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::size_t kJournalPagesBefore = 16;

// A journal that cannot bring pages back: missing, empty, zeroed (finished), or written for a store
// that had no pages before its transaction.
bool journalRestoresNothing(const fs::path& journal) {
  std::ifstream in(journal, std::ios::binary);
  if (!in) return true;
  std::array<unsigned char, kJournalPagesBefore + 4> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  if (in.gcount() < static_cast<std::streamsize>(head.size())) return true;
  if (!std::equal(kJournalMagic.begin(), kJournalMagic.end(), head.begin())) return true;
  std::uint32_t pagesBefore = 0;
  for (std::size_t i = 0; i < 4; ++i) pagesBefore = pagesBefore << 8 | head[kJournalPagesBefore + i];
  return pagesBefore == 0;
}

}  // namespace

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

bool pathTaken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

long long sizeOf(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  const auto size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<long long>(size);
}

fs::path moveAside(const fs::path& file, std::string& failure) {
  const fs::path base = withSuffix(file, ".corrupt-" + utcStamp());
  for (int n = 1; n < 1000; ++n) {
    const fs::path target = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
    bool taken = pathTaken(target);
    for (std::string_view side : kSideFiles) taken = taken || pathTaken(withSuffix(target, side));
    if (taken) continue;

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
      failure = "could not rename it: " + ec.message();
      return {};
    }
    for (std::string_view side : kSideFiles) {
      const fs::path from = withSuffix(file, side);
      if (!pathTaken(from)) continue;
      fs::rename(from, withSuffix(target, side), ec);
      // A stale log left beside a fresh store would be replayed into it, so this is as bad as failing.
      if (ec) {
        failure =
            "moved it to " + target.string() + " but could not rename " + from.string() + ": " + ec.message();
        return {};
      }
    }
    return target;
  }
  failure = "every name for the moved-aside copy is taken";
  return {};
}

bool removeWithSideFiles(const fs::path& file) {
  std::error_code ec;
  bool removed = true;
  for (std::string_view side : kSideFiles) {
    fs::remove(withSuffix(file, side), ec);
    removed = removed && !ec;
  }
  fs::remove(file, ec);
  return removed && !ec;
}

std::string uriPath(const fs::path& file) {
  std::string out;
  for (char c : fs::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

void syncFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

EmptyStore classifyEmpty(const fs::path& file) {
  if (sizeOf(file) != 0) return EmptyStore::NotEmpty;
  if (sizeOf(withSuffix(file, "-wal")) > 0) return EmptyStore::EmptyWithLog;
  const fs::path journal = withSuffix(file, "-journal");
  if (!pathTaken(journal)) return EmptyStore::Empty;
  // A journal that would put pages back is SQLite's to replay.
  return journalRestoresNothing(journal) ? EmptyStore::NeverCommitted : EmptyStore::NotEmpty;
}

}  // namespace engine::store_files
