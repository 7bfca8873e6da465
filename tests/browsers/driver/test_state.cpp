/*
 * Sets up and undoes the state a test run needs. PrepareRun first keeps the user's Krumel
 * settings, the Cookies shell-folder value and the log aside, then writes first-run settings and
 * points the cookie folder at an empty scratch folder. The key kKeptKey marks that state is kept:
 * KeepUsersState does nothing while it exists, RestoreRun does nothing to the registry without it,
 * and RestoreRun deletes it last. LogLines reads the program's log for the checks.
 */
#include "driver/test_state.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "driver/krumel_process.h"
#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "settings/first_run_defaults.h"
#include "settings/win32/registry_store.h"

namespace krumel::browser_tests {
namespace {

// The program's own settings key under HKEY_CURRENT_USER.
constexpr wchar_t kSettingsKey[] = L"Software\\Krumel";
// Where the user's state waits while a run lasts.
constexpr wchar_t kKeptKey[] = L"Software\\KrumelBrowserTests";
// Lies below kKeptKey, so deleting kKeptKey's tree also removes the kept settings.
constexpr wchar_t kKeptSettings[] = L"Software\\KrumelBrowserTests\\Settings";
// Its "Cookies" value is redirected to the scratch folder while a run lasts.
constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The key exists when it can be opened for reading.
bool KeyExists(const wchar_t* path) {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

// Copies a key with everything below it; false when the source is missing or the copy failed.
bool CopyKey(const wchar_t* from, const wchar_t* to) {
  RegistryKey source;
  RegistryKey target;
  return RegOpenKeyExW(HKEY_CURRENT_USER, from, 0, KEY_READ, source.receive()) == ERROR_SUCCESS &&
         RegCreateKeyExW(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         target.receive(), nullptr) == ERROR_SUCCESS &&
         RegCopyTreeW(source.get(), nullptr, target.get()) == ERROR_SUCCESS;
}

// Only REG_SZ values count. The size passed leaves the last character zero, so the text ends even
// when the stored value has no terminator. A value too long for the buffer fails the query and
// gives nothing.
std::optional<std::wstring> TextValue(const wchar_t* key_path, const wchar_t* name) {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::wstring(value);
}

// Writes the value, or deletes it when there is none.
bool SetTextValue(const wchar_t* key_path, const wchar_t* name,
                  const std::optional<std::wstring>& value) {
  RegistryKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, KEY_WRITE, nullptr, key.receive(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  if (!value) {
    const LSTATUS deleted = RegDeleteValueW(key.get(), name);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
  }
  return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                        static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The trailing backslash of the temp path is dropped before the folder's name is appended.
std::wstring ScratchCookieFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring folder(temp, length);
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder + L"\\krumel-browser-tests-cookies";
}

// Only files are deleted, after their attributes are reset to normal. Subfolders stay, and the
// folder itself goes only if it is then empty. A missing folder is left alone.
void RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring path = folder + L"\\" + found.cFileName;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// The kept log sits beside the log, under the same name plus ".kept".
std::wstring KeptLogFile() {
  return LogFile() + L".kept";
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Keeps the user's state, once: a run that ended without putting it back has kept it already.
bool KeepUsersState(std::string& why_not) {
  if (KeyExists(kKeptKey)) return true;
  RegistryKey kept;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeptKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                      kept.receive(), nullptr) != ERROR_SUCCESS) {
    why_not = "cannot keep the settings";
    return false;
  }
  if (KeyExists(kSettingsKey) && !CopyKey(kSettingsKey, kKeptSettings)) {
    why_not = "cannot copy the settings aside";
    return false;
  }
  const auto cookies = TextValue(kShellFolders, L"Cookies");
  if (cookies && !SetTextValue(kKeptKey, L"Cookies", cookies)) {
    why_not = "cannot keep the cookie folder";
    return false;
  }
  if (FileExists(LogFile()) && !MoveFileW(LogFile().c_str(), KeptLogFile().c_str())) {
    why_not = "cannot move the log aside";
    return false;
  }
  return true;
}

}  // namespace

// The log lies in the program's folder.
std::wstring LogFile() {
  return ProgramFolder() + L"\\Cookies.log";
}

// The user's log was moved aside already, so the delete here only clears a log from an earlier
// run. A scratch folder that could not be removed makes CreateDirectoryW fail, and PrepareRun with
// it.
bool PrepareRun(std::string& why_not) {
  if (!KeepUsersState(why_not)) return false;
  DeleteFileW(LogFile().c_str());

  RegistryStore store;
  store.DeleteApplication();
  WriteFirstRunDefaults(store);
  store.SaveSetting(kSectionStartup, "Beep", "0");

  const std::wstring cookies = ScratchCookieFolder();
  RemoveFolder(cookies);
  if (!CreateDirectoryW(cookies.c_str(), nullptr) ||
      !SetTextValue(kShellFolders, L"Cookies", cookies)) {
    why_not = "cannot point the cookie folder at " + ToUtf8(cookies);
    return false;
  }
  return true;
}

void SetStartupSetting(std::string_view name, std::string_view value) {
  RegistryStore().SaveSetting(kSectionStartup, name, value);
}

void RestoreRun() {
  RemoveFolder(ScratchCookieFolder());
  if (!KeyExists(kKeptKey)) return;
  RegistryStore().DeleteApplication();
  if (KeyExists(kKeptSettings)) CopyKey(kKeptSettings, kSettingsKey);
  // With no Cookies value kept, TextValue gives nothing and SetTextValue deletes the value the run
  // set.
  SetTextValue(kShellFolders, L"Cookies", TextValue(kKeptKey, L"Cookies"));
  DeleteFileW(LogFile().c_str());
  if (FileExists(KeptLogFile())) MoveFileW(KeptLogFile().c_str(), LogFile().c_str());
  // The marker goes last, so a restore that stops partway leaves it, and a later RestoreRun puts
  // the state back again.
  RegDeleteTreeW(HKEY_CURRENT_USER, kKeptKey);
}

// A missing log gives no lines. The bytes are decoded in the ANSI code page, which yields at most
// one UTF-16 unit per byte, so the wide buffer is large enough. The lines are split on CRLF and
// trailing empty lines are dropped: "a\r\n\r\n" gives only "a".
std::vector<std::string> LogLines() {
  std::ifstream file(std::filesystem::path(LogFile()), std::ios::binary);
  const std::string ansi{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  const std::string text = ToUtf8(wide);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace krumel::browser_tests
