#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cookies/browsers/browser_profile.h"
#include "platform/file_system.h"

namespace krumel {

// Finds the profiles of the supported browsers and tells, without opening a file, when they may
// have changed: Firefox rewrites "profiles.ini" and the Chromium family rewrites "Local State"
// when a profile comes or goes, and a watch on each Chromium family folder sees profile folders
// come and go.
class ProfileDiscovery {
 public:
  ProfileDiscovery(FileSystem& files, BrowserFolders folders);

  // Firefox's profiles, then those of Chrome, Edge, Brave, Vivaldi, Opera and Chromium. A profile
  // is found whether or not it has a store yet.
  std::vector<BrowserProfile> FindAll();
  // Whether the profiles may have changed since the last FindAll; true before the first.
  bool MayHaveChanged();

 private:
  std::vector<std::optional<FileStamp>> MarkerStamps() const;

  FileSystem& files_;
  BrowserFolders folders_;
  std::vector<std::string> markers_;
  std::optional<std::vector<std::optional<FileStamp>>> seen_;
  std::vector<std::unique_ptr<FolderWatch>> watches_;
};

}  // namespace krumel
