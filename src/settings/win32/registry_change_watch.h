#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/registry_key.h"
#include "platform/win32/scoped_handle.h"

namespace krumel {

// Tells when a key of HKEY_CURRENT_USER changed (RegNotifyChangeKeyValue, asked without
// waiting), by any program: its values written or deleted, or its subkeys made or removed.
class RegistryChangeWatch {
 public:
  enum class Watches { kValuesAndSubkeys, kSubkeys };

  // `key` is the path below HKEY_CURRENT_USER. Nothing is opened before the first question.
  RegistryChangeWatch(std::wstring key, Watches watches)
      : path_(std::move(key)),
        filter_(watches == Watches::kSubkeys
                    ? REG_NOTIFY_CHANGE_NAME
                    : REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET) {}

  // A number that grows with every change seen since the watch was armed; nothing while the key
  // cannot be watched (it does not exist), so that every answer then counts as a change.
  std::optional<std::uint64_t> ChangeCount();

 private:
  // Opens the key anew (it may have been removed and made again) and asks to be told of the next
  // change; false when that failed.
  bool Arm();

  std::wstring path_;
  DWORD filter_;
  RegistryKey key_;
  UniqueHandle changed_;
  std::uint64_t count_ = 0;
};

}  // namespace krumel
