#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/browsers/browser_profile.h"
#include "cookies/browsers/cookie_store.h"
#include "cookies/browsers/sqlite_database.h"
#include "platform/file_system.h"

namespace krumel {

// What the files of a store looked like: which of the profile's paths is the store, and the
// stamps of the store and of its journal and log beside it. Taken without opening a file.
struct StoreFiles {
  std::string path;  // empty when the profile has no store
  std::vector<std::optional<FileStamp>> stamps;

  friend bool operator==(const StoreFiles&, const StoreFiles&) = default;
};

// The cookie store of one browser profile and what was read from it last.
class ProfileStore {
 public:
  ProfileStore(BrowserProfile profile, FileSystem& files, DatabaseOpener& opener);

  const BrowserProfile& Profile() const { return profile_; }
  // The sites at the last read that succeeded: kept when a later read fails, none when the store
  // is gone.
  const std::vector<StoreSite>& Sites() const { return sites_; }
  // Whether a read has succeeded since the profile was found; until then Sites() is empty
  // because the store could not be read, not because it holds nothing.
  bool EverRead() const { return ever_read_; }

  // Reads the store. Returns whether the sites changed.
  bool Read();
  // Reads the store only when its files changed since the last read, failed reads included, so
  // that a store that cannot be read is not opened again until something happens to it.
  bool ReadIfChanged();
  // Reads the store when its files changed since the last read or that read failed, as a
  // rebuild of the list needs: an unchanged store is not read again, and one its browser held
  // is tried again once the browser may have let go of it.
  bool ReadIfStale();

  // What a sweep of this store did.
  enum class Sweep { kDone, kDeferred, kFailed };
  struct SweepOutcome {
    Sweep sweep = Sweep::kDone;
    std::uint64_t deleted = 0;  // sites whose cookies were deleted
    std::vector<std::string> deleted_sites;
  };
  // Deletes the cookies of the sites for which `deletable` is true, unless the browser runs:
  // then nothing is written and the sweep is deferred until a later sweep.
  SweepOutcome DeleteSites(const std::function<bool(const StoreSite&)>& deletable);
  // A sweep was deferred, and the browser has ended since.
  bool DeferredSweepPossible();

  // The cookies of one of the sites, read now; nothing when it has none or the store cannot be
  // read.
  std::optional<std::vector<StoreCookie>> CookiesOf(std::string_view site);

 private:
  StoreFiles LookAtFiles() const;
  bool ReadFrom(StoreFiles files);
  const StoreFormat& Format() const;

  BrowserProfile profile_;
  FileSystem& files_;
  DatabaseOpener& opener_;
  std::optional<StoreFiles> last_seen_;
  std::vector<StoreSite> sites_;
  bool sweep_deferred_ = false;
  bool last_read_failed_ = false;
  bool ever_read_ = false;
};

}  // namespace krumel
