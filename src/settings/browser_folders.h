#pragma once

#include <string>

namespace krumel {

// The current user's two application data folders, where the browsers keep their profiles:
// Local AppData (Chromium family) and roaming AppData (Firefox, Opera). Empty when unknown.
struct BrowserFolders {
  std::string local_app_data;
  std::string app_data;
};

}  // namespace krumel
