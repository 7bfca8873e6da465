#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace krumel {

// The browser of a connection as the rows name it: from the program that started the bridge
// ("chrome.exe": "Chrome"), else from the brand the extension reported, else "Chromium".
std::string BrowserOfConnection(std::string_view parent_program, std::string_view brand);

// A profile of the connection's browser as its store was last read.
struct KnownProfile {
  std::string profile;             // the profile folder's name; empty for the default profile
  std::vector<std::string> sites;  // in ascending order
};

// Which profile a connection's rows belong to.
struct ProfileChoice {
  std::optional<std::string> profile;  // nothing: no profile could be matched
  // What the rows' names start with: the profile's store's prefix, or "<Browser> (Erweiterung): "
  // for a connection that could not be matched.
  std::string row_prefix;
};

// Finds the profile of each extension's ID and remembers what it found. With one profile of the
// browser, it is that one; with none known, the default profile; with several, the one whose
// store shares the most sites with the snapshot (no match when none shares a site or two share
// as many), remembered for the ID.
class ProfileMatcher {
 public:
  // `sites`: the connection's snapshot in ascending order. `taken`: profiles other connections
  // of the browser hold now.
  ProfileChoice Match(const std::string& browser, const std::string& extension_id,
                      const std::vector<KnownProfile>& profiles,
                      const std::vector<std::string>& sites, const std::set<std::string>& taken);

 private:
  std::map<std::string, std::string> remembered_;  // "<browser>\n<id>" to the profile's name
};

}  // namespace krumel
