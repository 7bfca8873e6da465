/*
 * Tests how a live connection is named and tied to a profile. BrowserOfConnection takes the
 * browser from the bridge's parent program, else from the extension's brand, else falls back to
 * Chromium. ProfileMatcher picks the known profile that shares the most sites with the snapshot
 * and returns the row prefix for it. It remembers that choice for the extension ID until the
 * profile disappears.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cookies/live/live_profile_match.h"

namespace krumel::testing {
namespace {

TEST(LiveBrowser, TheBridgesParentNamesTheBrowserElseTheBrandElseChromium) {
  struct Case {
    std::string parent, brand, browser;
  };
  // The file name is matched without regard to case and after either kind of separator. A parent
  // that is no browser, such as cmd.exe, leaves the brand to decide. A brand that is not known
  // falls back to Chromium.
  const std::vector<Case> cases{
      {"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", "Chromium", "Chrome"},
      {"C:\\x\\MSEDGE.EXE", "", "Edge"},
      {"brave.exe", "Chrome", "Brave"},
      {"vivaldi.exe", "", "Vivaldi"},
      {"C:/Opera/opera.exe", "", "Opera"},
      {"firefox.exe", "", "Firefox"},
      {"", "Firefox", "Firefox"},  // under Wine the parent is no Windows program
      {"/usr/lib/chromium/chromium", "Chromium", "Chromium"},
      {"C:\\Windows\\System32\\cmd.exe", "Edge", "Edge"},
      {"", "", "Chromium"},
      {"", "Netscape", "Chromium"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowserOfConnection(c.parent, c.brand), c.browser) << c.parent << " " << c.brand;
  }
}

TEST(LiveProfile, AConnectionIsMatchedToTheProfileThatSharesMostSites) {
  // Both profiles hold c.test; the empty name is the default profile, which gets the plain
  // "Chrome: " prefix.
  const std::vector<KnownProfile> two{{"", {"a.test", "b.test", "c.test"}},
                                      {"Profile 1", {"c.test", "w.test", "x.test"}}};
  struct Case {
    const char* what;
    std::vector<KnownProfile> profiles;
    std::vector<std::string> sites;
    std::set<std::string> taken;
    std::string prefix;
  };
  // Ties, no shared site and an empty snapshot all give the "(Erweiterung)" prefix. A single known
  // profile is chosen without looking at sites. A name in the taken set is skipped, so the default
  // shares three sites but Profile 1, with only c.test, wins.
  const std::vector<Case> cases{
      {"no profile known: the default one", {}, {"a.test"}, {}, "Chrome: "},
      {"one profile: that one, whatever it shares",
       {{"Profile 3", {"z.test"}}},
       {"a.test"},
       {},
       "Chrome (Profile 3): "},
      {"most shared: the default", two, {"a.test", "b.test", "w.test"}, {}, "Chrome: "},
      {"most shared: the other", two, {"c.test", "w.test"}, {}, "Chrome (Profile 1): "},
      {"none shared", two, {"q.test"}, {}, "Chrome (Erweiterung): "},
      {"as many shared", two, {"a.test", "w.test"}, {}, "Chrome (Erweiterung): "},
      {"the best one is taken", two, {"a.test", "b.test", "c.test"}, {""}, "Chrome (Profile 1): "},
      {"an empty snapshot", two, {}, {}, "Chrome (Erweiterung): "},
  };
  for (const Case& c : cases) {
    ProfileMatcher matcher;
    EXPECT_EQ(matcher.Match("Chrome", "id", c.profiles, c.sites, c.taken).row_prefix, c.prefix)
        << c.what;
  }
}

TEST(LiveProfile, AMatchIsRememberedForTheExtensionsId) {
  std::vector<KnownProfile> profiles{{"", {"a.test"}}, {"Profile 1", {"w.test"}}};
  ProfileMatcher matcher;
  EXPECT_EQ(*matcher.Match("Chrome", "one", profiles, {"w.test"}, {}).profile, "Profile 1");
  // Its sites are the default profile's now, yet its ID was matched before.
  EXPECT_EQ(*matcher.Match("Chrome", "one", profiles, {"a.test"}, {}).profile, "Profile 1");
  // Another ID has nothing remembered, so its sites decide.
  EXPECT_EQ(*matcher.Match("Chrome", "two", profiles, {"a.test"}, {}).profile, "");
  // Edge's list has no "Profile 1", so the ID "one" is matched by its sites and lands on P.
  EXPECT_EQ(*matcher.Match("Edge", "one", {{"", {}}, {"P", {"a.test"}}}, {"a.test"}, {}).profile,
            "P");
  // A remembered profile that is gone is matched anew.
  profiles.pop_back();
  profiles.push_back({"Profile 2", {"z.test"}});
  // "Profile 1" is no longer in the list, so the memory for "one" does not apply and z.test leads
  // to Profile 2.
  EXPECT_EQ(*matcher.Match("Chrome", "one", profiles, {"z.test"}, {}).profile, "Profile 2");
}

}  // namespace
}  // namespace krumel::testing
