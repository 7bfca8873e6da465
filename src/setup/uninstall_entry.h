#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "setup/rollback_log.h"

// The entry in the control panel's list of installed software.
namespace krumel::setup {

struct RegistryValue {
  std::wstring name;
  std::variant<std::wstring, DWORD> data;  // REG_SZ or REG_DWORD

  bool operator==(const RegistryValue&) const = default;
};

// The values of the entry for a program folder and the size of what was copied there.
std::vector<RegistryValue> UninstallEntryValues(const std::wstring& install_dir,
                                                std::uint64_t installed_bytes);

// Writes `values` to the key below HKEY_CURRENT_USER. A rollback deletes a key that did not exist
// before and puts back the values of one that did.
DWORD WriteRegistryValues(const std::wstring& key_path, const std::vector<RegistryValue>& values,
                          RollbackLog& log);

// The REG_SZ and REG_DWORD values of a key below HKEY_CURRENT_USER; empty when there is no key.
std::vector<RegistryValue> ReadRegistryValues(const std::wstring& key_path);

bool RegistryKeyExists(const std::wstring& key_path);

// Deletes a key below HKEY_CURRENT_USER with everything in it; a missing key counts as done.
DWORD DeleteRegistryTree(const std::wstring& key_path);

}  // namespace krumel::setup
