#pragma once

// A registry key of its own under HKEY_CURRENT_USER for one test, removed with everything below
// it at the end.

#include <windows.h>

#include <random>
#include <string>

#include "platform/win32/registry_key.h"

namespace krumel::testing {

class RegistryScratchKey {
 public:
  RegistryScratchKey() {
    std::random_device random;
    path_ = L"Software\\KrumelTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(random());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                    KEY_ALL_ACCESS, nullptr, key_.receive(), nullptr);
  }
  ~RegistryScratchKey() {
    key_ = RegistryKey();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
  }
  RegistryScratchKey(const RegistryScratchKey&) = delete;
  RegistryScratchKey& operator=(const RegistryScratchKey&) = delete;

  HKEY get() const { return key_.get(); }
  // The key's path below HKEY_CURRENT_USER.
  const std::wstring& Path() const { return path_; }

  // Stores raw bytes under a subkey (created when missing); false when that failed.
  bool Put(const std::wstring& subkey, const std::wstring& name, DWORD type, const void* data,
           DWORD size) const {
    RegistryKey sub;
    if (RegCreateKeyExW(key_.get(), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, sub.receive(), nullptr) != ERROR_SUCCESS) {
      return false;
    }
    return RegSetValueExW(sub.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
  }

 private:
  std::wstring path_;
  RegistryKey key_;
};

}  // namespace krumel::testing
