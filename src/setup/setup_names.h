#pragma once

#include <array>

#include "version.h"

// Names the setup shares with the installed program: the files of the program folder, the
// shortcut the options dialog copies, and the registry keys below HKEY_CURRENT_USER.
namespace krumel::setup {

inline constexpr wchar_t kProgramExe[] = L"Krumel.exe";
inline constexpr wchar_t kSetupExe[] = L"KrumelSetup.exe";
inline constexpr wchar_t kLogFile[] = L"Cookies.log";
inline constexpr wchar_t kShortcutFile[] = L"Krumel's.lnk";

// The files that lie beside the setup and make up the program folder.
inline constexpr std::array<const wchar_t*, 3> kProgramFiles = {L"Krumel.exe", L"Lizenz.txt",
                                                                L"del.wav"};

// A log the user keeps on removal goes to the Documents folder under this name (and ".log").
inline constexpr wchar_t kKeptLogStem[] = L"Krumel Cookies";

inline constexpr wchar_t kDisplayName[] = L"Krumel's";
inline constexpr wchar_t kDisplayVersion[] = L"" KRUMEL_VERSION_TEXT;
inline constexpr wchar_t kPublisher[] = L"Krumel's";

inline constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Krumel";
inline constexpr wchar_t kSettingsKey[] = L"Software\\Krumel";
inline constexpr wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace krumel::setup
