/*
 * Holds one browser profile's cookie store and the sites last read from it, in the Firefox or
 * Chromium format according to the profile's kind. Every read first stamps the store's files
 * without opening them, and ReadFrom keeps those stamps before it opens anything. The three read
 * methods differ only in whether unchanged stamps or a failed last read let them skip the work. A
 * sweep deletes among the sites of the last successful read, so a sweep before any read deletes
 * nothing.
 */
#include "cookies/browsers/profile_store.h"

#include <algorithm>

#include "cookies/browsers/chromium_store.h"
#include "cookies/browsers/firefox_store.h"
#include "cookies/browsers/store_access.h"

namespace krumel {

ProfileStore::ProfileStore(BrowserProfile profile, FileSystem& files, DatabaseOpener& opener)
    : profile_(std::move(profile)), files_(files), opener_(opener) {}

const StoreFormat& ProfileStore::Format() const {
  return profile_.kind == StoreKind::kFirefox ? kFirefoxStore : kChromiumStore;
}

StoreFiles ProfileStore::LookAtFiles() const {
  StoreFiles seen;
  // The first path that has a stamp is taken as the store. With none, the path and stamps stay
  // empty, which reads as a store with no sites.
  for (const std::string& path : profile_.store_paths) {
    if (const auto stamp = files_.Stamp(path)) {
      seen.path = path;
      seen.stamps = {stamp, files_.Stamp(path + "-journal"), files_.Stamp(path + "-wal")};
      break;
    }
  }
  return seen;
}

bool ProfileStore::Read() {
  return ReadFrom(LookAtFiles());
}

bool ProfileStore::ReadIfChanged() {
  StoreFiles seen = LookAtFiles();
  if (last_seen_ == seen) return false;
  return ReadFrom(std::move(seen));
}

bool ProfileStore::ReadIfStale() {
  return last_read_failed_ ? Read() : ReadIfChanged();
}

bool ProfileStore::ReadFrom(StoreFiles seen) {
  // Stamps taken before the read: a change during the read shows at the next look.
  last_seen_ = seen;
  // The read counts as failed until both the open and the read succeed; an empty path succeeds
  // with no sites.
  last_read_failed_ = true;
  std::vector<StoreSite> sites;
  if (!seen.path.empty()) {
    auto store = OpenStoreForReading(files_, opener_, seen.path);
    if (!store) return false;
    auto read = ReadSites(*store, Format());
    if (!read) return false;
    sites = std::move(*read);
  }
  last_read_failed_ = false;
  ever_read_ = true;
  // An identical result still clears the failure and sets ever_read_, but reports no change.
  if (sites == sites_) return false;
  sites_ = std::move(sites);
  return true;
}

ProfileStore::SweepOutcome ProfileStore::DeleteSites(
    const std::function<bool(const StoreSite&)>& deletable) {
  std::vector<std::string> doomed;
  for (const StoreSite& site : sites_) {
    if (deletable(site)) doomed.push_back(site.site);
  }
  // With nothing to delete, a pending deferral is dropped and the outcome is kDone with zero
  // deleted.
  if (doomed.empty()) {
    sweep_deferred_ = false;
    return {};
  }
  // A held lock file means the browser runs, so nothing is written and DeferredSweepPossible tells
  // when it has let go.
  if (files_.IsHeldOpen(profile_.lock_path)) {
    sweep_deferred_ = true;
    return {Sweep::kDeferred, 0, {}};
  }
  sweep_deferred_ = false;
  const StoreFiles seen = LookAtFiles();
  if (seen.path.empty()) return {Sweep::kFailed, 0, {}};
  auto store = OpenStoreForWriting(opener_, seen.path);
  if (!store) return {Sweep::kFailed, 0, {}};
  const auto deleted = krumel::DeleteSites(*store, Format(), doomed);
  if (!deleted) return {Sweep::kFailed, 0, {}};
  // binary_search needs doomed sorted; doomed follows the order of sites_.
  std::erase_if(sites_, [&](const StoreSite& site) {
    return std::binary_search(doomed.begin(), doomed.end(), site.site);
  });
  return {Sweep::kDone, *deleted, std::move(doomed)};
}

bool ProfileStore::DeferredSweepPossible() {
  return sweep_deferred_ && !files_.IsHeldOpen(profile_.lock_path);
}

std::optional<std::vector<StoreCookie>> ProfileStore::CookiesOf(std::string_view site) {
  const StoreFiles seen = LookAtFiles();
  if (seen.path.empty()) return std::nullopt;
  auto store = OpenStoreForReading(files_, opener_, seen.path);
  if (!store) return std::nullopt;
  auto cookies = ReadCookiesOf(*store, Format(), site);
  // An empty result is reported as nothing, the same as a failed read.
  if (!cookies || cookies->empty()) return std::nullopt;
  return cookies;
}

}  // namespace krumel
