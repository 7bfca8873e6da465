#include "cookies/cookie_files.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace krumel {

void CookieFiles::SetPath(std::string folder) {
  folder_ = std::move(folder);
  // An empty folder would turn into "\" plus the pattern: the root of the current drive. Such a
  // listing stays empty and needs no watch.
  watch_ = folder_.empty() ? nullptr : files_.WatchFolderFiles(folder_);
  Refresh();
}

void CookieFiles::Refresh() {
  if (folder_.empty()) {
    entries_.clear();
    return;
  }
  // Asked before the scan, so a change that lands during the scan is seen at the next tick.
  if (watch_) watch_->TakeChanges();
  entries_ = files_.ListFileEntries(folder_, pattern_);
}

bool CookieFiles::RefreshIfChanged() {
  if (folder_.empty()) return false;
  const FolderChanges changes = watch_ ? watch_->TakeChanges() : FolderChanges{true, {}};
  if (changes.everything) {
    entries_ = files_.ListFileEntries(folder_, pattern_);
    return true;
  }
  for (const std::string& name : changes.names) Relook(name);
  return !changes.names.empty();
}

void CookieFiles::Forget(std::string_view name) {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                                   [this](const FileEntry& entry, std::string_view other) {
                                     return files_.ListedBefore(entry.name, other);
                                   });
  if (at != entries_.end() && at->name == name) entries_.erase(at);
}

void CookieFiles::Relook(const std::string& name) {
  Forget(name);
  std::optional<FileEntry> now = files_.ListedEntry(folder_, pattern_, name);
  if (!now) return;
  // The folder may spell the name otherwise than the watch did (a rename of the letters' case).
  if (now->name != name) Forget(now->name);
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), now->name,
                                   [this](const FileEntry& entry, const std::string& other) {
                                     return files_.ListedBefore(entry.name, other);
                                   });
  entries_.insert(at, std::move(*now));
}

bool CookieFiles::Lists(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [name](const FileEntry& entry) { return entry.name == name; });
}

}  // namespace krumel
