#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/registry_key.h"
#include "platform/win32/scoped_handle.h"

namespace krumel {

// Tells when anything at or below a key of HKEY_CURRENT_USER changed (RegNotifyChangeKeyValue,
// asked without waiting): values written or deleted, keys made or removed, by any program.
class RegistryChangeWatch {
 public:
  // `key` is the path below HKEY_CURRENT_USER. Nothing is opened before the first question.
  explicit RegistryChangeWatch(std::wstring key) : path_(std::move(key)) {}

  // A number that grows with every change seen since the watch was armed; nothing while the key
  // cannot be watched (it does not exist), so that every answer then counts as a change.
  std::optional<std::uint64_t> ChangeCount();

 private:
  // Opens the key anew (it may have been removed and made again) and asks to be told of the next
  // change; false when that failed.
  bool Arm();

  std::wstring path_;
  RegistryKey key_;
  UniqueHandle changed_;
  std::uint64_t count_ = 0;
};

}  // namespace krumel
