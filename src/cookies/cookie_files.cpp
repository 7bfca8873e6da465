#include "cookies/cookie_files.h"

#include <algorithm>

namespace krumel {

void CookieFiles::SetPath(std::string folder) {
  folder_ = std::move(folder);
  // An empty folder would turn into "\" plus the pattern: the root of the current drive. Such a
  // listing stays empty and needs no watch.
  watch_ = folder_.empty() ? nullptr : files_.WatchFolder(folder_);
  Refresh();
}

void CookieFiles::Refresh() {
  if (folder_.empty()) {
    entries_.clear();
    return;
  }
  // Asked before the scan, so a change that lands during the scan is seen at the next tick.
  if (watch_) watch_->NamesMayHaveChanged();
  entries_ = files_.ListFileEntries(folder_, pattern_);
}

bool CookieFiles::RefreshIfChanged() {
  if (folder_.empty()) return false;
  if (watch_ && !watch_->NamesMayHaveChanged()) return false;
  entries_ = files_.ListFileEntries(folder_, pattern_);
  return true;
}

bool CookieFiles::Lists(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [name](const FileEntry& entry) { return entry.name == name; });
}

}  // namespace krumel
