#pragma once

#include <windows.h>

namespace krumel {

// Lets every DLL that is loaded from here on come from the system folder only, never from the
// program's own folder or the current folder (a download folder or the temporary folder may hold
// anything). Called first thing in each program; the DLLs the program imports are all ones the
// system maps from its own folder anyway.
inline void LoadDllsFromTheSystemFolderOnly() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryW(L"");
}

}  // namespace krumel
