#include "cookies/cookie_folder_source.h"

#include <optional>
#include <utility>

#include "cookies/cookie_text.h"

namespace krumel {

void CookieFolderSource::Refresh() {
  File1_.Refresh();
  UpdateRows();
}

void CookieFolderSource::RefreshIfChanged() {
  if (File1_.RefreshIfChanged()) UpdateRows();
}

void CookieFolderSource::RefreshForFill() {
  File1_.RefreshIfChanged();
  UpdateRows();
}

void CookieFolderSource::UpdateRows() {
  ++rows_version_;
  std::vector<SourceRow> old_rows = std::exchange(rows_, {});
  std::vector<std::optional<FileStamp>> old_stamps = std::exchange(read_stamps_, {});
  rows_.reserve(File1_.Count());
  read_stamps_.reserve(File1_.Count());
  // The rows follow the listing's order, so a file's old row is found by walking both at once; a
  // row whose file is gone is passed over, a file that is new is read.
  std::size_t old = 0;
  for (const FileEntry& entry : File1_.Entries()) {
    while (old < old_rows.size() && old_rows[old].name != entry.name &&
           files_.ListedBefore(old_rows[old].name, entry.name)) {
      ++old;
    }
    if (old < old_rows.size() && old_rows[old].name == entry.name &&
        old_stamps[old] == entry.stamp) {
      rows_.push_back(std::move(old_rows[old]));
      read_stamps_.push_back(entry.stamp);
      ++old;
      continue;
    }
    CookieFileText read = ReadCookieFile(files_, JoinPath(File1_.Path(), entry.name));
    // A file that went away since the listing has nothing to show; one that is there but cannot
    // be read still gets its row, so that it can be protected or deleted, and is tried again at
    // the next rebuild.
    if (read.status == FileStatus::kNotFound) continue;
    const bool was_read = read.status == FileStatus::kOk;
    rows_.push_back(
        {entry.name, was_read ? ProviderOf(read.text) : std::string(), entry.stamp.last_write});
    read_stamps_.push_back(was_read ? std::optional(entry.stamp) : std::nullopt);
  }
}

SweepResult CookieFolderSource::DeleteUnprotected(const ProtectedList& protected_list) {
  SweepResult result;
  std::vector<std::string> gone;
  for (const FileEntry& entry : File1_.Entries()) {
    if (protected_list.Contains(entry.name)) continue;
    const FileStatus deleted = files_.Delete(JoinPath(File1_.Path(), entry.name));
    if (deleted == FileStatus::kFailed) continue;
    gone.push_back(entry.name);
    if (deleted != FileStatus::kOk) continue;
    ++result.deleted;
    result.deleted_names.push_back(entry.name);
  }
  if (!gone.empty()) {
    for (const std::string& name : gone) File1_.Forget(name);
    UpdateRows();
  }
  return result;
}

std::optional<std::string> CookieFolderSource::ContentOf(std::string_view row_name) {
  // Only a file that the folder's listing named: a row of another source may be named anything,
  // such as "x\..\..\secret" or "COM1", which read as a path would name a file outside the
  // folder or a device. Without a cookie folder the listing is empty.
  if (!File1_.Lists(row_name)) return std::nullopt;
  return ReadCookieText(files_, JoinPath(File1_.Path(), row_name));
}

}  // namespace krumel
