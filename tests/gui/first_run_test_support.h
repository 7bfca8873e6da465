#pragma once

// The start-up dialog's tests start from a store without the application and read the registry
// back directly.
#include <windows.h>

#include <map>
#include <string>

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"

namespace krumel::testing {

inline constexpr wchar_t kApplicationKey[] = L"Software\\Krumel";

inline void DeleteApplicationKey() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kApplicationKey);
}

inline bool ApplicationKeyExists() {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, kApplicationKey, 0, KEY_READ, key.receive()) ==
         ERROR_SUCCESS;
}

// Every value below the application's key as "Section\Key" -> text, and every section, whether
// it holds values or not (as "Section\").
inline std::map<std::string, std::string> StoredValues() {
  std::map<std::string, std::string> values;
  RegistryKey application;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kApplicationKey, 0, KEY_READ, application.receive()) !=
      ERROR_SUCCESS) {
    return values;
  }
  wchar_t section[256];
  for (DWORD s = 0;; ++s) {
    DWORD section_length = 256;
    if (RegEnumKeyExW(application.get(), s, section, &section_length, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS) {
      break;
    }
    values[ToUtf8(section) + "\\"] = "";
    RegistryKey key;
    if (RegOpenKeyExW(application.get(), section, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
      continue;
    }
    for (DWORD v = 0;; ++v) {
      wchar_t name[256];
      wchar_t data[1024];
      DWORD name_length = 256;
      DWORD data_size = sizeof data;
      DWORD type = 0;
      if (RegEnumValueW(key.get(), v, name, &name_length, nullptr, &type,
                        reinterpret_cast<BYTE*>(data), &data_size) != ERROR_SUCCESS) {
        break;
      }
      const std::wstring text(data, data_size / sizeof(wchar_t));
      values[ToUtf8(section) + "\\" + ToUtf8(name)] = ToUtf8(text.c_str());
    }
  }
  return values;
}

// The eight values of a completed setup, and nothing else.
inline const std::map<std::string, std::string> kDefaults = {
    {"Cookies\\", ""},
    {"Cookies\\Items", "1"},
    {"Startup\\", ""},
    {"Startup\\first", "1"},
    {"Startup\\Lizenz", "Einverstanden"},
    {"Startup\\IconIfy", "0"},
    {"Startup\\Beep", "1"},
    {"Startup\\DelLog", "0"},
    {"Startup\\Modus", "0"},
    {"Startup\\Counter", "0"},
};

}  // namespace krumel::testing
