#pragma once

#include "platform/file_system.h"

namespace krumel {

// The file system through the Win32 wide-character calls. Paths are UTF-8 and turned into
// UTF-16 at each call, so names outside the ANSI code page work as well.
class Win32FileSystem final : public FileSystem {
 public:
  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override;
  std::vector<std::string> ListFolders(const std::string& folder) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  // Tries to open the file for writing without sharing: a sharing violation means it is held.
  bool IsHeldOpen(const std::string& path) override;
  // Answers from change notifications on the folder's names and on its parent's folder names
  // (the folder itself replaced); a folder that cannot be watched always answers true.
  std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder) override;
  // The same watch, also told of files written, naming the files that changed.
  std::unique_ptr<FolderWatch> WatchFolderFiles(const std::string& folder) override;
  // Looks for the one name, without listing the folder.
  std::optional<FileEntry> ListedEntry(const std::string& folder, const std::string& pattern,
                                       const std::string& name) override;
  bool ListedBefore(std::string_view a, std::string_view b) const override;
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

// True when `name` matches `pattern` without regard to case: "*" stands for any run of
// characters, "?" for one character, everything else for itself. Unlike the system's own
// matching it looks only at the long name, so "*.txt" matches neither "a.txtx" nor a name whose
// short 8.3 form happens to end in ".TXT".
bool NameMatchesPattern(std::wstring_view name, std::wstring_view pattern);

}  // namespace krumel
