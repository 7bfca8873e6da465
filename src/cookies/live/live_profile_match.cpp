/*
 * Works out which browser a bridge connection belongs to, and which of that browser's known
 * profiles it is. `BrowserOfConnection` trusts the parent program's file name first, then the
 * extension's brand when it is a known brand, and otherwise falls back to "Chromium".
 * `ProfileMatcher::Match` settles on a profile when there is none or only one, or when an earlier
 * choice for the same browser and extension ID still exists. Otherwise it picks the untaken
 * profile that shares the most sites with the connection, and remembers it in `remembered_` for
 * later connections.
 */
#include "cookies/live/live_profile_match.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <utility>

#include "cookies/browsers/browser_profile.h"

namespace krumel {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kProgramBrowsers{{
    {"chrome.exe", "Chrome"},
    {"msedge.exe", "Edge"},
    {"brave.exe", "Brave"},
    {"vivaldi.exe", "Vivaldi"},
    {"opera.exe", "Opera"},
    {"firefox.exe", "Firefox"},
}};

constexpr std::array<std::string_view, 7> kBrands{"Chrome", "Edge",    "Brave",   "Vivaldi",
                                                  "Opera",  "Firefox", "Chromium"};

// The file name of a path, in lower case: Windows names programs without regard to case.
std::string ProgramName(std::string_view path) {
  // Both separators are accepted, so "C:\Apps\CHROME.EXE" yields "chrome.exe".
  const auto slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::string name(path);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// A merge walk that expects both lists sorted ascending: {a,b,d} and {b,c,d} share 2; unsorted
// input can undercount.
std::size_t SharedSites(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t shared = 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++shared, ++i, ++j;
    }
  }
  return shared;
}

ProfileChoice ChoiceOf(const std::string& browser, const std::string& profile) {
  return {profile, RowPrefix(BrowserProfile{.browser = browser, .profile = profile})};
}

}  // namespace

std::string BrowserOfConnection(std::string_view parent_program, std::string_view brand) {
  const std::string program = ProgramName(parent_program);
  for (const auto& [name, browser] : kProgramBrowsers) {
    // The program name wins over the brand: parent "msedge.exe" with brand "Chrome" gives "Edge".
    if (program == name) return std::string(browser);
  }
  // An empty or unlisted brand, with an unlisted parent, falls back to "Chromium".
  if (std::find(kBrands.begin(), kBrands.end(), brand) != kBrands.end()) return std::string(brand);
  return "Chromium";
}

ProfileChoice ProfileMatcher::Match(const std::string& browser, const std::string& extension_id,
                                    const std::vector<KnownProfile>& profiles,
                                    const std::vector<std::string>& sites,
                                    const std::set<std::string>& taken) {
  // With no known profiles, the choice carries an empty profile ID; with one, that profile is
  // taken without comparing sites.
  if (profiles.empty()) return ChoiceOf(browser, "");
  if (profiles.size() == 1) return ChoiceOf(browser, profiles.front().profile);

  const std::string key = browser + '\n' + extension_id;
  if (const auto known = remembered_.find(key); known != remembered_.end()) {
    const bool still_there = std::any_of(profiles.begin(), profiles.end(),
                                         [&](const auto& p) { return p.profile == known->second; });
    // A remembered profile is reused only while the browser still lists it; sites and `taken` are
    // not consulted here.
    if (still_there) return ChoiceOf(browser, known->second);
  }

  const KnownProfile* best = nullptr;
  std::size_t best_shared = 0;
  bool tie = false;
  for (const KnownProfile& profile : profiles) {
    // Profiles in `taken` are never considered, so they can neither win nor cause a tie.
    if (taken.contains(profile.profile)) continue;
    const std::size_t shared = SharedSites(profile.sites, sites);
    // A strictly larger overlap clears any earlier tie: overlaps 3, 3, 5 pick the third, while 5,
    // 3, 5 end in a tie.
    if (shared > best_shared) {
      best = &profile, best_shared = shared, tie = false;
    } else if (shared == best_shared && shared > 0) {
      tie = true;
    }
  }
  // When nothing overlaps, or the best overlap is tied, no profile is chosen, and the prefix is
  // built from the browser name alone.
  if (best == nullptr || tie) return {std::nullopt, browser + " (Erweiterung): "};
  // A choice is remembered only when it was made by comparing sites.
  remembered_[key] = best->profile;
  return ChoiceOf(browser, best->profile);
}

}  // namespace krumel
