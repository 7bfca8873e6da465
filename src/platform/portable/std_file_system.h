#pragma once

#include "platform/file_system.h"

namespace krumel {

// The file system through the C++ standard library, for the portable build and its tests.
// Paths use the program's "\" separator, which is turned into the host's separator here.
class StdFileSystem final : public FileSystem {
 public:
  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override;
  std::vector<std::string> ListFolders(const std::string& folder) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  bool IsHeldOpen(const std::string& path) override;
  std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder) override;
  std::optional<Timestamp> LastWriteTime(const std::string& path) override;
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override;
  FileStatus WriteWhole(const std::string& path, std::string_view bytes) override;
  FileStatus Append(const std::string& path, std::string_view bytes) override;
  FileStatus ReadTail(const std::string& path, std::size_t count, std::string& tail) override;
  FileStatus CreateEmpty(const std::string& path) override;
  FileStatus Delete(const std::string& path) override;
  FileStatus Copy(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
};

}  // namespace krumel
