#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace krumel {

// The cookie file listing `File1`: the names of the files in one folder that match one pattern,
// hidden and system files included, in ascending order of name without regard to case. It is
// read from the folder when the folder is set and each time it is told to refresh (or to forget a
// file the program deleted); in between it does not change.
class CookieFiles {
 public:
  explicit CookieFiles(FileSystem& files) : files_(files) {}

  void SetPattern(std::string pattern) { pattern_ = std::move(pattern); }
  // Points the listing at a folder and reads it. The empty folder gives an empty listing and is
  // never read, as it would name the current drive's root.
  void SetPath(std::string folder);

  // Reads the folder again.
  void Refresh();
  // Takes a file out of the listing that is known to be gone (deleted by the program itself),
  // before the watch reports it.
  void Forget(std::string_view name);
  // Brings the listing up to date from what the folder's watch reports: the files it names are
  // looked at one by one, the whole folder is read again only when the watch cannot tell what
  // changed (its first answer, an overflow, a folder replaced, no watch). Gives the same listing
  // as Refresh; true when the listing may have changed.
  bool RefreshIfChanged();

  std::size_t Count() const { return entries_.size(); }
  const std::string& Name(std::size_t index) const { return entries_[index].name; }
  // Each listed file with the size and write time the listing found.
  const std::vector<FileEntry>& Entries() const { return entries_; }
  // Whether the listing named a file exactly so.
  bool Lists(std::string_view name) const;
  const std::string& Path() const { return folder_; }

 private:
  // Takes the file of this name into the listing as the folder holds it now, or out of it.
  void Relook(const std::string& name);

  FileSystem& files_;
  std::string pattern_ = "*.*";
  std::string folder_;
  std::vector<FileEntry> entries_;
  std::unique_ptr<FolderWatch> watch_;
};

}  // namespace krumel
