#include "cookies/browsers/profile_discovery.h"

#include "cookies/browsers/chromium_profiles.h"
#include "cookies/browsers/firefox_profiles.h"

namespace krumel {
namespace {

constexpr std::string_view kLocalState = "Local State";

}  // namespace

ProfileDiscovery::ProfileDiscovery(FileSystem& files, BrowserFolders folders)
    : files_(files), folders_(std::move(folders)) {
  if (const std::string ini = FirefoxProfilesIni(folders_); !ini.empty()) markers_.push_back(ini);
  for (const ChromiumBrowser& browser : kChromiumBrowsers) {
    const std::string root = ChromiumRoot(browser, folders_);
    if (browser.has_profile_folders && !root.empty()) {
      markers_.push_back(JoinPath(root, kLocalState));
    }
  }
}

std::vector<std::optional<FileStamp>> ProfileDiscovery::MarkerStamps() const {
  std::vector<std::optional<FileStamp>> stamps;
  for (const std::string& marker : markers_) stamps.push_back(files_.Stamp(marker));
  return stamps;
}

std::vector<BrowserProfile> ProfileDiscovery::FindAll() {
  seen_ = MarkerStamps();
  // A folder that does not exist cannot be watched, and its watch would answer "changed" at
  // every look; its "Local State" appears with it.
  watches_.clear();
  for (const ChromiumBrowser& browser : kChromiumBrowsers) {
    const std::string root = ChromiumRoot(browser, folders_);
    if (!browser.has_profile_folders || root.empty() || !files_.Stamp(JoinPath(root, kLocalState)))
      continue;
    if (auto watch = files_.WatchFolder(root)) {
      // Asked before the listing below, so a change during it shows at the next look.
      watch->NamesMayHaveChanged();
      watches_.push_back(std::move(watch));
    }
  }

  std::vector<BrowserProfile> profiles = FindFirefoxProfiles(files_, folders_);
  for (const ChromiumBrowser& browser : kChromiumBrowsers) {
    for (BrowserProfile& profile : FindChromiumProfiles(files_, browser, folders_)) {
      profiles.push_back(std::move(profile));
    }
  }
  return profiles;
}

bool ProfileDiscovery::MayHaveChanged() {
  if (!seen_ || MarkerStamps() != *seen_) return true;
  bool changed = false;
  for (const auto& watch : watches_) changed = watch->NamesMayHaveChanged() || changed;
  return changed;
}

}  // namespace krumel
