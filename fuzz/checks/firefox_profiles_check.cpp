// Firefox's "profiles.ini" as anybody may have left it: the profiles the program finds in it and
// the stores and lock files it watches for them.
#include <string>
#include <string_view>

#include "checks/memory_files.h"
#include "checks/verdict.h"
#include "cookies/browsers/firefox_profiles.h"

namespace krumel::fuzz {
namespace {

constexpr std::string_view kStoreName = "\\cookies.sqlite";
constexpr std::string_view kLockName = "\\parent.lock";

}  // namespace

void CheckFirefoxProfiles(std::string_view input, Verdict& verdict) {
  const BrowserFolders folders{"C:\\Users\\u\\AppData\\Local", "C:\\Users\\u\\AppData\\Roaming"};
  MemoryFiles files;
  files.Put(FirefoxProfilesIni(folders), input);
  files.ReadInPieces(input.size() % 4096 + 1);
  const std::vector<BrowserProfile> profiles = FindFirefoxProfiles(files, folders);
  verdict.Require(profiles == FirefoxProfilesFromIni(input, FirefoxFolder(folders)),
                  "the file read in pieces gives the profiles of its whole text");

  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const BrowserProfile& profile = profiles[i];
    verdict.Require(profile.browser == "Firefox" && profile.kind == StoreKind::kFirefox,
                    "a profile of profiles.ini is Firefox's");
    verdict.Require(profile.store_paths.size() == 1, "a Firefox profile has one store");
    if (profile.store_paths.size() != 1) continue;
    const std::string& store = profile.store_paths.front();
    verdict.Require(store.ends_with(kStoreName), "the store is the profile's cookies.sqlite");
    verdict.Require(
        profile.lock_path.ends_with(kLockName) &&
            store.substr(0, store.size() - kStoreName.size()) ==
                profile.lock_path.substr(0, profile.lock_path.size() - kLockName.size()),
        "the lock file lies beside the store");
    verdict.Require(store.find('/') == std::string::npos, "paths use the program's separator");
    // An empty label makes the rows look like the default profile's.
    verdict.Require(i == 0 || !profile.profile.empty(), "only the first profile is the default");
  }
}

}  // namespace krumel::fuzz
