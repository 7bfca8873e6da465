#include "cookies/cookie_folder_source.h"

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
  std::unordered_map<std::string, Known> still_known;
  still_known.reserve(File1_.Count());
  rows_.clear();
  rows_.reserve(File1_.Count());
  for (const FileEntry& entry : File1_.Entries()) {
    const auto known = known_.find(entry.name);
    if (known != known_.end() && known->second.stamp == entry.stamp) {
      rows_.push_back({entry.name, known->second.provider, entry.stamp.last_write});
      still_known.insert(known_.extract(known));
      continue;
    }
    const CookieFileText read = ReadCookieFile(files_, JoinPath(File1_.Path(), entry.name));
    // A file that went away since the listing has nothing to show; one that is there but cannot
    // be read still gets its row, so that it can be protected or deleted, and is tried again at
    // the next rebuild.
    if (read.status == FileStatus::kNotFound) continue;
    if (read.status != FileStatus::kOk) {
      rows_.push_back({entry.name, std::string(), entry.stamp.last_write});
      continue;
    }
    std::string provider = ProviderOf(read.text);
    rows_.push_back({entry.name, provider, entry.stamp.last_write});
    still_known.emplace(entry.name, Known{entry.stamp, std::move(provider)});
  }
  known_ = std::move(still_known);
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
