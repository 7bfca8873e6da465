/*
 * Checks how browser profiles are found for Firefox and for Chromium-family browsers. Firefox
 * cases either pass profiles.ini text straight to FirefoxProfilesFromIni with the root "F", or
 * write the file into a BrowserHome and call FindFirefoxProfiles. Chromium cases create profile
 * folders on disk and call FindChromiumProfiles. Look turns each returned BrowserProfile into a
 * Found, so a whole list compares with one EXPECT_EQ, and it checks each profile's browser name
 * along the way. RowPrefix is tested last, on hand-built profiles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser_stores_fixture.h"
#include "cookies/browsers/browser_profile.h"
#include "cookies/browsers/chromium_profiles.h"
#include "cookies/browsers/firefox_profiles.h"

namespace krumel::testing {
namespace {

// A profile as the tests look at it: its label and where its files are.
struct Found {
  // Empty for the profile chosen as default; RowPrefix then leaves the parenthesis out.
  std::string label;
  // Candidate cookie files in the finder's order: Firefox gives one per profile, Chromium two.
  std::vector<std::string> stores;
  std::string lock;

  // Defaulted so EXPECT_EQ can compare whole vectors field by field, including the order of the
  // stores.
  friend bool operator==(const Found&, const Found&) = default;
  // Lets gtest print a readable Found when a comparison fails.
  friend std::ostream& operator<<(std::ostream& out, const Found& found) {
    out << "{\"" << found.label << "\", [";
    for (const auto& store : found.stores) out << store << " ";
    return out << "], " << found.lock << "}";
  }
};

// The check is non-fatal, so a wrong browser name is reported for each profile while the list is
// still returned and compared.
std::vector<Found> Look(const std::vector<BrowserProfile>& profiles, std::string_view browser) {
  std::vector<Found> found;
  for (const BrowserProfile& profile : profiles) {
    EXPECT_EQ(profile.browser, browser);
    found.push_back({profile.profile, profile.store_paths, profile.lock_path});
  }
  return found;
}

// Firefox has a single store, cookies.sqlite, and a lock, parent.lock, both joined to the folder
// with a backslash.
Found FirefoxAt(std::string label, const std::string& folder) {
  return {std::move(label), {folder + "\\cookies.sqlite"}, folder + "\\parent.lock"};
}

// The default comes first with an empty label, and the rest sort by name ignoring case, so
// "default" precedes "zeta" and "home" precedes "Work". The install section's Default wins first,
// then a Default=1 mark, and otherwise there is no default. An install path that no profile has
// falls back to the mark.
TEST(FirefoxProfiles, TheDefaultComesFirstAndTheOthersByName) {
  const struct {
    const char* what;
    // Raw profiles.ini text, including its line endings and any leading bytes.
    const char* ini;
    std::vector<Found> expected;
  } cases[] = {
      {"an install section names the default over a Default=1 mark",
       "[Install308046B0AF4A39CB]\nDefault=Profiles/b.default-release\nLocked=1\n\n"
       "[Profile1]\nName=zeta\nIsRelative=1\nPath=Profiles/z.zeta\n\n"
       "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/a.default\nDefault=1\n\n"
       "[Profile2]\nName=default-release\nIsRelative=1\nPath=Profiles/b.default-release\n\n"
       "[General]\nStartWithLastProfile=1\nVersion=2\n",
       {FirefoxAt("", "F\\Profiles\\b.default-release"),
        FirefoxAt("default", "F\\Profiles\\a.default"), FirefoxAt("zeta", "F\\Profiles\\z.zeta")}},
      {"without an install section the Default=1 mark",
       "[Profile0]\nName=Work\nIsRelative=1\nPath=Profiles/w.work\n"
       "[Profile1]\nName=home\nIsRelative=1\nPath=Profiles/h.home\nDefault=1\n",
       {FirefoxAt("", "F\\Profiles\\h.home"), FirefoxAt("Work", "F\\Profiles\\w.work")}},
      {"without either no default; names without regard to case",
       "[Profile0]\nName=Work\nIsRelative=1\nPath=Profiles/w\n"
       "[Profile1]\nName=home\nIsRelative=1\nPath=Profiles/h\n",
       {FirefoxAt("home", "F\\Profiles\\h"), FirefoxAt("Work", "F\\Profiles\\w")}},
      {"absolute paths stay as written, with the program's separator",
       "[Install1]\nDefault=D:\\Mozilla\\main\n"
       "[Profile0]\nName=main\nIsRelative=0\nPath=D:\\Mozilla\\main\n"
       "[Profile1]\nName=other\nPath=D:/Mozilla/other\n",
       {FirefoxAt("", "D:\\Mozilla\\main"), FirefoxAt("other", "D:\\Mozilla\\other")}},
      {"an install section that names no profile gives way to the Default=1 mark",
       "[InstallX]\nDefault=Profiles/gone\n"
       "[Profile0]\nName=b\nIsRelative=1\nPath=Profiles/b\n"
       "[Profile1]\nName=a\nIsRelative=1\nPath=Profiles/a\nDefault=1\n",
       {FirefoxAt("", "F\\Profiles\\a"), FirefoxAt("b", "F\\Profiles\\b")}},
      {"the install section's path found without regard to case or separator",
       "[InstallX]\nDefault=profiles\\A.Default\n"
       "[Profile0]\nName=a\nIsRelative=1\nPath=Profiles/a.default\n",
       {FirefoxAt("", "F\\Profiles\\a.default")}},
      {"CR LF, a byte order mark, comments; no name gives the path's last part; no path, no "
       "profile",
       "\xEF\xBB\xBF; written by hand\r\n[Profile0]\r\nIsRelative=1\r\nPath=Profiles/x.nameless\r\n"
       "[Profile1]\r\nName=pathless\r\n",
       {FirefoxAt("x.nameless", "F\\Profiles\\x.nameless")}},
      {"a path of separators alone names no folder and is not read",
       "[Profile0]\nName=a\nIsRelative=1\nPath=Profiles/a\nDefault=1\n[Profile1]\nPath=/\n",
       {FirefoxAt("", "F\\Profiles\\a")}},
      {"a profile on another machine, on a device or not fully named is not read",
       "[Profile0]\nName=share\nIsRelative=0\nPath=\\\\server\\share\\ff\n"
       "[Profile1]\nName=slashes\nPath=//server/share/ff\n"
       "[Profile2]\nName=device\nPath=\\\\.\\COM1\n"
       "[Profile3]\nName=device part\nPath=D:\\ff\\NUL\n"
       "[Profile4]\nName=relative device\nIsRelative=1\nPath=Profiles/aux.default\n"
       "[Profile5]\nName=relative share\nIsRelative=1\nPath=\\\\server\\ff\n"
       "[Profile6]\nName=not absolute\nIsRelative=0\nPath=Profiles/x\n"
       "[Profile7]\nName=local\nIsRelative=0\nPath=D:\\ff\\x.local\n",
       {FirefoxAt("local", "D:\\ff\\x.local")}},
      {"nothing", "", {}},
  };
  // Each case is parsed with the root "F", so the relative Profiles/z.zeta becomes
  // F\Profiles\z.zeta. The case text is printed on failure.
  for (const auto& ini : cases) {
    EXPECT_EQ(Look(FirefoxProfilesFromIni(ini.ini, "F"), "Firefox"), ini.expected) << ini.what;
  }
}

// No profiles.ini means no profiles. Once the file is written, the folder is reported under
// app_data\Mozilla\Firefox. An empty app_data, the second BrowserFolders field, finds nothing even
// though the file exists.
TEST(FirefoxProfiles, AreReadFromProfilesIniInTheRoamingFolder) {
  BrowserHome home;
  StdFileSystem files;
  EXPECT_TRUE(FindFirefoxProfiles(files, home.Folders()).empty());

  WriteText(home.Firefox() / "profiles.ini",
            "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/a.default\nDefault=1\n");
  const std::string firefox = home.Folders().app_data + "\\Mozilla\\Firefox";
  EXPECT_EQ(Look(FindFirefoxProfiles(files, home.Folders()), "Firefox"),
            std::vector<Found>{FirefoxAt("", firefox + "\\Profiles\\a.default")});
  EXPECT_TRUE(
      FindFirefoxProfiles(files, BrowserFolders{home.Folders().local_app_data, ""}).empty());
}

// Of the nine folders, only Default and "Profile" followed by a number count. "Profile x", a bare
// "Profile ", System, Guest and Crashpad are skipped. Numbers sort as numbers, so 10 follows 2.
TEST(ChromiumProfiles, DefaultFirstThenNumberedProfilesByNumber) {
  BrowserHome home;
  StdFileSystem files;
  for (const char* folder : {"Profile 10", "Default", "Profile 2", "System Profile",
                             "Guest Profile", "Profile x", "Profile ", "Crashpad", "Profile 1"}) {
    std::filesystem::create_directories(home.ChromeData() / folder);
  }
  const std::string data = home.Folders().local_app_data + "\\Google\\Chrome\\User Data";
  // Each profile offers Network\Cookies before Cookies, and all profiles share the one lockfile at
  // the User Data root.
  const auto at = [&](std::string label, const std::string& folder) {
    return Found{std::move(label),
                 {data + "\\" + folder + "\\Network\\Cookies", data + "\\" + folder + "\\Cookies"},
                 data + "\\lockfile"};
  };

  EXPECT_EQ(Look(FindChromiumProfiles(files, kChromiumBrowsers[0], home.Folders()), "Chrome"),
            (std::vector<Found>{at("", "Default"), at("Profile 1", "Profile 1"),
                                at("Profile 2", "Profile 2"), at("Profile 10", "Profile 10")}));
}

// Opera has no profile subfolders, so its roaming folder is its one profile, with an empty label.
TEST(ChromiumProfiles, OperasFolderIsItsOneProfile) {
  BrowserHome home;
  StdFileSystem files;
  const ChromiumBrowser& opera = kChromiumBrowsers[4];
  // Guards the index, since the test relies on Opera being fifth in kChromiumBrowsers.
  ASSERT_EQ(opera.name, "Opera");
  const std::string profile = home.Folders().app_data + "\\Opera Software\\Opera Stable";
  EXPECT_EQ(
      Look(FindChromiumProfiles(files, opera, home.Folders()), "Opera"),
      (std::vector<Found>{
          {"", {profile + "\\Network\\Cookies", profile + "\\Cookies"}, profile + "\\lockfile"}}));
  // With an empty roaming folder there is no root, so nothing is found.
  EXPECT_TRUE(FindChromiumProfiles(files, opera, BrowserFolders{"", ""}).empty());
}

// Only Opera is rooted in the roaming folder R; every other browser sits under the local folder L.
// The list order itself is also checked.
TEST(ChromiumProfiles, EachBrowserInItsOwnFolderInTheFixedOrder) {
  std::vector<std::string> seen;
  for (const ChromiumBrowser& browser : kChromiumBrowsers) {
    seen.push_back(std::string(browser.name) + " " +
                   ChromiumRoot(browser, BrowserFolders{"L", "R"}));
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "Chrome L\\Google\\Chrome\\User Data", "Edge L\\Microsoft\\Edge\\User Data",
                "Brave L\\BraveSoftware\\Brave-Browser\\User Data", "Vivaldi L\\Vivaldi\\User Data",
                "Opera R\\Opera Software\\Opera Stable", "Chromium L\\Chromium\\User Data"}));
}

// An empty profile label, as the default gets, leaves the parenthesis out.
TEST(BrowserProfiles, RowNamesStartWithTheBrowserAndAnyOtherProfilesLabel) {
  EXPECT_EQ(RowPrefix({.browser = "Chrome"}), "Chrome: ");
  EXPECT_EQ(RowPrefix({.browser = "Chrome", .profile = "Profile 1"}), "Chrome (Profile 1): ");
  EXPECT_EQ(RowPrefix({.browser = "Firefox", .profile = "Arbeit"}), "Firefox (Arbeit): ");
}

}  // namespace
}  // namespace krumel::testing
