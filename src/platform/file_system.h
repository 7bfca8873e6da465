#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/timestamp.h"

namespace krumel {

enum class FileStatus { kOk, kNotFound, kFailed };

// What a listing or a look at a file tells without opening it.
struct FileStamp {
  std::uint64_t size = 0;
  Timestamp last_write;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One file of a listing: its name (no folder) and its stamp.
struct FileEntry {
  std::string name;
  FileStamp stamp;
};

// A file opened for reading, read front to back.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Reads up to buffer.size() bytes. Returns 0 at the end of the file, nullopt on a read error.
  virtual std::optional<std::size_t> Read(std::span<char> buffer) = 0;
};

// What changed in a folder since a watch was last asked.
struct FolderChanges {
  // Anything may have changed: only a listing tells what the folder holds now.
  bool everything = false;
  // Otherwise the names of the files that were added, written, removed or renamed (a rename
  // gives both names), each once, as the watch reported them.
  std::vector<std::string> names;

  bool None() const { return !everything && names.empty(); }
};

// Tells whether file names in a folder may have changed (added, removed, renamed).
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // True when names may have changed since the previous call, and on the first call. A watch
  // that cannot tell always answers true.
  virtual bool NamesMayHaveChanged() = 0;
  // What changed since the previous call of either: a watch that cannot name files answers
  // "everything" whenever names may have changed.
  virtual FolderChanges TakeChanges() { return {NamesMayHaveChanged(), {}}; }
};

// The file system as the program uses it. Paths are UTF-8 and built as folder, "\", name.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The files in `folder` that match `pattern` ("*.txt": the extension, without regard to case),
  // hidden and system files included, folders excluded, in ascending order of name without
  // regard to case, each with its size and last-write time as the listing found them. Empty when
  // the folder is empty or does not exist.
  virtual std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                                 const std::string& pattern) = 0;

  // The names alone of the same listing.
  std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (FileEntry& entry : ListFileEntries(folder, pattern))
      names.push_back(std::move(entry.name));
    return names;
  }

  // The names of the folders in `folder` (not "." and ".."), in ascending order without regard
  // to case. Empty when there are none or the folder does not exist.
  virtual std::vector<std::string> ListFolders(const std::string& folder) = 0;

  // Size and last-write time of a file; nothing when it does not exist or is a folder.
  virtual std::optional<FileStamp> Stamp(const std::string& path) = 0;

  // Whether another program holds the file open so that it cannot be opened for writing without
  // sharing, as a running browser holds its lock file. A missing file is not held.
  virtual bool IsHeldOpen(const std::string& path) = 0;

  virtual std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder) = 0;
  // A watch that also tells of files written (their size or write time), and names the files
  // when it can. By default the watch of WatchFolder.
  virtual std::unique_ptr<FolderWatch> WatchFolderFiles(const std::string& folder) {
    return WatchFolder(folder);
  }

  // The one file of that name in `folder` as ListFileEntries(folder, pattern) would give it,
  // with its name spelled as the folder holds it; nothing when there is none (gone, a folder,
  // not matching the pattern). By default taken from a whole listing.
  virtual std::optional<FileEntry> ListedEntry(const std::string& folder,
                                               const std::string& pattern, const std::string& name);
  // Whether ListFileEntries puts the name `a` before `b`. By default by the names with their
  // ASCII letters made small, then by the names as they are.
  virtual bool ListedBefore(std::string_view a, std::string_view b) const;

  virtual std::optional<Timestamp> LastWriteTime(const std::string& path) = 0;

  // Opens for reading while other programs may go on reading, writing or deleting the file.
  virtual FileStatus OpenForReading(const std::string& path,
                                    std::unique_ptr<ByteReader>& reader) = 0;

  // Replaces the file's whole content in one step: the data goes to a temporary file in the same
  // folder first, so a failure never leaves the file truncated.
  virtual FileStatus WriteWhole(const std::string& path, std::string_view bytes) = 0;

  // Adds `bytes` at the end of the file, creating it when it is missing, and returns once they
  // are on the disk. What the file held stays as it was. A write-protected file is not written.
  virtual FileStatus Append(const std::string& path, std::string_view bytes) = 0;

  // The file's last `count` bytes (fewer when it is shorter), without reading the rest.
  virtual FileStatus ReadTail(const std::string& path, std::size_t count, std::string& tail) = 0;

  virtual FileStatus CreateEmpty(const std::string& path) = 0;
  virtual FileStatus Delete(const std::string& path) = 0;
  // Copies, replacing a target that is already there.
  virtual FileStatus Copy(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

// The program's way of naming a file in a folder: folder, "\", name. No separator is added or
// removed beyond that one.
inline std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder);
  path.push_back('\\');
  path.append(name);
  return path;
}

}  // namespace krumel
