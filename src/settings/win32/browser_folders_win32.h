#pragma once

#include "settings/browser_folders.h"

namespace krumel {

// The current user's Local AppData and roaming AppData folders as the shell knows them, where
// the browsers keep their profiles; a folder the shell does not give stays empty.
BrowserFolders LookUpBrowserFolders();

}  // namespace krumel
