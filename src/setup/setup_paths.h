#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "setup/setup_names.h"

namespace krumel::setup {

// Every place the setup writes to. The real run takes them from the system; tests point them at
// folders and keys of their own.
struct SetupPaths {
  std::wstring install_dir;    // the program folder
  std::wstring programs_dir;   // the start menu's Programs folder, home of "Krumel's.lnk"
  std::wstring startup_dir;    // the start-up folder; empty when the system names none
  std::wstring documents_dir;  // where a kept log goes
  std::wstring uninstall_key = kUninstallKey;  // below HKEY_CURRENT_USER
  std::wstring settings_key = kSettingsKey;    // below HKEY_CURRENT_USER
  // Below HKEY_CURRENT_USER: the key the browsers' own keys lie under, where the bridge is
  // registered.
  std::wstring software_key = L"Software";
};

// The current user's folders: the program folder in the per-user program files
// (%LOCALAPPDATA%\Programs\Krumel), the Programs and Startup folders as the program itself reads
// them from "Shell Folders" (the system's known folders when a value is missing). Nothing when
// the per-user program files or the Programs folder cannot be found.
std::optional<SetupPaths> SystemSetupPaths();

// `folder` + "\" + `name`, without doubling a separator the folder already ends with.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

// The folder part of a file path (everything before the last separator).
std::wstring FolderOf(std::wstring_view path);

// Whether two paths name the same place, compared the way the file system does (full paths,
// without regard to case).
bool SamePath(std::wstring_view a, std::wstring_view b);

// The full path of this program's file.
std::wstring RunningExePath();

}  // namespace krumel::setup
