#include "cookies/browsers/store_access.h"

#include <array>

namespace krumel {
namespace {

// Bytes 18 and 19 of an SQLite file's header are its write and read versions: 2 for WAL.
bool HeaderSaysWriteAheadLog(FileSystem& files, const std::string& path) {
  std::unique_ptr<ByteReader> reader;
  if (files.OpenForReading(path, reader) != FileStatus::kOk) return false;
  std::array<char, 20> header{};
  std::size_t filled = 0;
  while (filled < header.size()) {
    const auto read = reader->Read(std::span(header).subspan(filled));
    if (!read || *read == 0) return false;
    filled += *read;
  }
  return header[18] == 2 && header[19] == 2;
}

// Every connection to a WAL store keeps its "-wal" file while it is open: without one, nothing
// has the store open, whatever index a crash left beside it. An empty log without an index is
// what a browser leaves after a clean end.
bool NothingHasItOpen(FileSystem& files, const std::string& path) {
  const auto log = files.Stamp(path + "-wal");
  if (!log) return true;
  return log->size == 0 && !files.Stamp(path + "-shm");
}

}  // namespace

std::optional<SqliteDatabase> OpenStoreForReading(FileSystem& files, DatabaseOpener& opener,
                                                  const std::string& path) {
  const bool untouched = NothingHasItOpen(files, path) && HeaderSaysWriteAheadLog(files, path);
  return opener.Open(path, untouched ? OpenMode::kReadOnlyUntouched : OpenMode::kReadOnly);
}

std::optional<SqliteDatabase> OpenStoreForWriting(DatabaseOpener& opener, const std::string& path) {
  auto store = opener.Open(path, OpenMode::kReadWrite);
  if (!store) return std::nullopt;
  // Only a store known not to be in WAL mode gets the other journal mode: setting it on a WAL
  // store would take the store out of WAL mode for good.
  const auto write_ahead = store->UsesWriteAheadLog();
  if (!write_ahead) return std::nullopt;
  if (*write_ahead) {
    store->KeepWriteAheadLog();
  } else if (!store->Execute("PRAGMA journal_mode = TRUNCATE")) {
    return std::nullopt;
  }
  return store;
}

}  // namespace krumel
