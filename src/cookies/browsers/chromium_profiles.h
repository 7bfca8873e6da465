#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/browsers/browser_profile.h"
#include "platform/file_system.h"

namespace krumel {

// Where a browser of the Chromium family keeps its profiles.
struct ChromiumBrowser {
  std::string_view name;
  bool roaming;             // below AppData rather than Local AppData
  std::string_view folder;  // below that folder
  // "User Data" holds profile folders; Opera's folder is itself its one profile.
  bool has_profile_folders;
};

// In the order their rows appear.
inline constexpr std::array<ChromiumBrowser, 6> kChromiumBrowsers{{
    {"Chrome", false, "Google\\Chrome\\User Data", true},
    {"Edge", false, "Microsoft\\Edge\\User Data", true},
    {"Brave", false, "BraveSoftware\\Brave-Browser\\User Data", true},
    {"Vivaldi", false, "Vivaldi\\User Data", true},
    {"Opera", true, "Opera Software\\Opera Stable", false},
    {"Chromium", false, "Chromium\\User Data", true},
}};

// The browser's own folder ("User Data", or Opera's profile); empty when the application data
// folder it lies in is unknown.
std::string ChromiumRoot(const ChromiumBrowser& browser, const BrowserFolders& folders);

// The profiles of one browser: "Default" first (the default profile), then the folders
// "Profile N" by ascending N. Each keeps its store in "Network\Cookies", or in "Cookies" where
// there is no such file; the browser holds "lockfile" in its own folder while it runs.
std::vector<BrowserProfile> FindChromiumProfiles(FileSystem& files, const ChromiumBrowser& browser,
                                                 const BrowserFolders& folders);

}  // namespace krumel
