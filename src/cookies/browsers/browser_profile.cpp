/*
 * Builds the row-name prefix, e.g. browser "Edge" with profile "Work" gives "Edge (Work): ".
 */
#include "cookies/browsers/browser_profile.h"

namespace krumel {

std::string RowPrefix(const BrowserProfile& profile) {
  std::string prefix = profile.browser;
  if (!profile.profile.empty()) {
    prefix += " (";
    prefix += profile.profile;
    prefix += ")";
  }
  prefix += ": ";
  return prefix;
}

}  // namespace krumel
