#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/browsers/browser_profile.h"
#include "cookies/browsers/profile_discovery.h"
#include "cookies/browsers/profile_store.h"
#include "cookies/browsers/sqlite_database.h"
#include "cookies/cookie_source.h"
#include "platform/file_system.h"
#include "platform/timestamp.h"

namespace krumel {

// The cookie stores of the browsers as one source of rows: one row per site of each profile's
// store, named "<Browser>: <site>" for a default profile and "<Browser> (<profile>): <site>" for
// any other, the profiles in discovery's order and each profile's sites in alphabetical order.
//
// A store is only read, except by the sweep, which first makes sure that the profile's browser
// does not run (it holds its lock file while it runs); a store whose browser runs keeps its rows
// and is swept at a later sweep. A store that cannot be read keeps the rows it had. Looking for
// changes opens no database: stores are read again only when their files changed, and the
// profiles are looked for again only when the browsers' folders changed.
class BrowserCookieStores final : public CookieSource {
 public:
  BrowserCookieStores(FileSystem& files, const DateFormatter& dates, BrowserFolders folders);
  // With another way to open the stores, for tests that count or refuse the opens.
  BrowserCookieStores(FileSystem& files, const DateFormatter& dates, BrowserFolders folders,
                      DatabaseOpener& opener);

  // Looks for the profiles and reads every store whose files changed since its last read or
  // whose last read failed (at the first call: every store).
  void Refresh() override;
  // Looks for the profiles again when their folders changed, and reads the stores whose files
  // changed.
  void RefreshIfChanged() override;
  const std::vector<SourceRow>& Rows() const override { return rows_; }
  std::uint64_t RowsVersion() const override { return rows_version_; }
  // One group per profile, keyed by its row prefix, in discovery's order.
  std::vector<RowGroup> Groups() const override { return groups_; }

  // Deletes the cookies of every site whose row the protected list does not hold, one
  // transaction per store. Counts each site whose cookies were deleted; a store whose browser
  // runs is left alone, counts nothing and makes the result deferred.
  SweepResult DeleteUnprotected(const ProtectedList& protected_list) override;
  // The same, leaving alone the stores of the profiles for which `skip` is true.
  SweepResult DeleteUnprotected(const ProtectedList& protected_list,
                                const std::function<bool(const BrowserProfile&)>& skip);
  // Whether a store's sweep was deferred and its browser has ended since.
  bool DeferredSweepPossible() override;

  // One line per cookie of the row's site: its name, value, path and expiry date.
  std::optional<std::string> ContentOf(std::string_view row_name) override;

  // The profiles' stores as last read, in discovery's order.
  const std::vector<std::unique_ptr<ProfileStore>>& Stores() const { return stores_; }

 private:
  // Finds the profiles, keeping what is known of those found before; returns whether the set of
  // stores changed.
  bool Rediscover();
  void BuildRows();

  FileSystem& files_;
  const DateFormatter& dates_;
  std::unique_ptr<DatabaseOpener> own_opener_;
  DatabaseOpener& opener_;
  ProfileDiscovery discovery_;
  std::vector<std::unique_ptr<ProfileStore>> stores_;
  std::vector<SourceRow> rows_;
  std::vector<RowGroup> groups_;
  std::uint64_t rows_version_ = 0;
};

}  // namespace krumel
