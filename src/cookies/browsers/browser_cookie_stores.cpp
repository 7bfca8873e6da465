/*
 * Keeps one ProfileStore per discovered browser profile and flattens their sites into one list of
 * rows, with a group per profile. Refresh and RefreshIfChanged first match the stores against
 * discovery, then let each store read itself again. They rebuild the rows only when something
 * changed, and each rebuild raises rows_version_. The sweep and ContentOf map row names back to
 * stores through RowPrefix, so they rely on the prefixes the rows were built with.
 */
#include "cookies/browsers/browser_cookie_stores.h"

#include <algorithm>

#include "cookies/browsers/store_content.h"
#include "cookies/cookie_text.h"

namespace krumel {

BrowserCookieStores::BrowserCookieStores(FileSystem& files, const DateFormatter& dates,
                                         BrowserFolders folders)
    : files_(files),
      dates_(dates),
      own_opener_(std::make_unique<SqliteOpener>()),
      opener_(*own_opener_),
      discovery_(files, std::move(folders)) {}

BrowserCookieStores::BrowserCookieStores(FileSystem& files, const DateFormatter& dates,
                                         BrowserFolders folders, DatabaseOpener& opener)
    : files_(files), dates_(dates), opener_(opener), discovery_(files, std::move(folders)) {}

bool BrowserCookieStores::Rediscover() {
  std::vector<std::unique_ptr<ProfileStore>> found;
  bool changed = false;
  for (BrowserProfile& profile : discovery_.FindAll()) {
    // Stores already moved into found are left null, hence the check. Profiles compare by every
    // field, paths and lock included, so a profile whose paths changed gets a new store.
    const auto known = std::find_if(stores_.begin(), stores_.end(), [&](const auto& store) {
      return store && store->Profile() == profile;
    });
    if (known != stores_.end()) {
      // A known store that changes position counts as a change, because the rows would come out in
      // a different order. Old A,B and new A,B give index 0 at size 0 and 1 at size 1: no change.
      // New B,A gives index 1 at size 0: changed.
      changed = changed || known - stores_.begin() != static_cast<std::ptrdiff_t>(found.size());
      found.push_back(std::move(*known));
    } else {
      changed = true;
      found.push_back(std::make_unique<ProfileStore>(std::move(profile), files_, opener_));
    }
  }
  // This catches vanished profiles, where the survivors keep their places but there are fewer of
  // them.
  changed = changed || found.size() != stores_.size();
  stores_ = std::move(found);
  return changed;
}

void BrowserCookieStores::Refresh() {
  bool changed = Rediscover();
  // As with the cookie files, a store is read again only when its files changed (or it could
  // not be read last time), so a rebuild after protecting one row does not read every store anew.
  for (const auto& store : stores_) changed = store->ReadIfStale() || changed;
  if (changed) BuildRows();
}

void BrowserCookieStores::RefreshIfChanged() {
  bool changed = discovery_.MayHaveChanged() && Rediscover();
  // The call comes first in the ||, so every store is checked even after an earlier one has
  // already changed.
  for (const auto& store : stores_) changed = store->ReadIfChanged() || changed;
  if (changed) BuildRows();
}

void BrowserCookieStores::BuildRows() {
  ++rows_version_;
  rows_.clear();
  groups_.clear();
  for (const auto& store : stores_) {
    // The group starts at the current row count, and its end is set after its sites. A row's key
    // is the prefix plus the host, and an empty host is shown as kNoProviderInformation.
    RowGroup group{RowPrefix(store->Profile()), rows_.size(), 0, store->EverRead()};
    for (const StoreSite& site : store->Sites()) {
      rows_.push_back({group.key + site.site,
                       site.site.empty() ? std::string(kNoProviderInformation) : site.site,
                       site.newest});
    }
    group.end = rows_.size();
    groups_.push_back(std::move(group));
  }
}

SweepResult BrowserCookieStores::DeleteUnprotected(const ProtectedList& protected_list) {
  // Skips no profile.
  return DeleteUnprotected(protected_list, [](const BrowserProfile&) { return false; });
}

SweepResult BrowserCookieStores::DeleteUnprotected(
    const ProtectedList& protected_list, const std::function<bool(const BrowserProfile&)>& skip) {
  SweepResult result;
  bool changed = false;
  for (const auto& store : stores_) {
    if (skip(store->Profile())) continue;
    const std::string prefix = RowPrefix(store->Profile());
    const auto outcome = store->DeleteSites(
        [&](const StoreSite& site) { return !protected_list.Contains(prefix + site.site); });
    result.deleted += outcome.deleted;
    for (const std::string& site : outcome.deleted_sites)
      result.deleted_names.push_back(prefix + site);
    result.deferred = result.deferred || outcome.sweep == ProfileStore::Sweep::kDeferred;
    // Only a completed sweep rebuilds the rows; a deferred store keeps its rows.
    changed = changed || outcome.sweep == ProfileStore::Sweep::kDone;
  }
  if (changed) BuildRows();
  return result;
}

bool BrowserCookieStores::DeferredSweepPossible() {
  return std::any_of(stores_.begin(), stores_.end(),
                     [](const auto& store) { return store->DeferredSweepPossible(); });
}

std::optional<std::string> BrowserCookieStores::ContentOf(std::string_view row_name) {
  for (const auto& store : stores_) {
    const std::string prefix = RowPrefix(store->Profile());
    // Stores are tried in order. A name that fits a prefix but names no site there, or whose
    // cookies cannot be read, goes on to later stores.
    if (!row_name.starts_with(prefix)) continue;
    const std::string_view site = row_name.substr(prefix.size());
    const auto& sites = store->Sites();
    // The binary search relies on Sites() being in ascending byte order.
    const auto found = std::lower_bound(
        sites.begin(), sites.end(), site,
        [](const StoreSite& known, std::string_view wanted) { return known.site < wanted; });
    if (found == sites.end() || found->site != site) continue;
    if (const auto cookies = store->CookiesOf(site)) return CookieLines(*cookies, dates_);
  }
  return std::nullopt;
}

}  // namespace krumel
