#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "settings/program_state.h"

namespace krumel {

// The per-user folder locations that the shell keeps in the registry.
inline constexpr wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Reads one plain string value under `root`: its text up to the first NUL. `default_text` when
// the key or the value is missing or the value is of any other type (expandable strings and
// numbers included). Never writes to the registry.
std::string GetString(HKEY root, std::string_view key_path, std::string_view value_name,
                      std::string_view default_text);

// Sets StartupPath, CookiePath and ProgramsPath, in this order, from the current user's shell
// folders; a folder that is not found leaves its variable empty.
void LookUpShellFolders(ProgramState& state);

}  // namespace krumel
