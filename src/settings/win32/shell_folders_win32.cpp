#include "settings/win32/shell_folders_win32.h"

#include <vector>

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "settings/shell_folders.h"

namespace krumel {

std::string GetString(HKEY root, std::string_view key_path, std::string_view value_name,
                      std::string_view default_text) {
  // The wide calls keep a folder name that holds characters outside the ANSI code page.
  RegistryKey key;
  RegOpenKeyExW(root, ToWide(key_path).c_str(), 0, KEY_QUERY_VALUE, key.receive());
  const std::wstring name = ToWide(value_name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::string(default_text);
  }
  std::vector<std::byte> data(size);
  DWORD received = size;
  // The value may have changed since its size was asked for; a failed read is no text.
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &received) != ERROR_SUCCESS) {
    return std::string(default_text);
  }
  data.resize(received);
  const auto text = RegistryStringText(type, data);
  if (!text) return std::string(default_text);
  return ToUtf8(std::wstring(text->begin(), text->end()));
}

void LookUpShellFolders(ProgramState& state) {
  const std::string key = ToUtf8(kShellFoldersKey);
  state.StartupPath = GetString(HKEY_CURRENT_USER, key, "Startup", "");
  state.CookiePath = CookieFolderFromValue(GetString(HKEY_CURRENT_USER, key, "Cookies", ""));
  state.ProgramsPath = GetString(HKEY_CURRENT_USER, key, "Programs", "");
}

}  // namespace krumel
