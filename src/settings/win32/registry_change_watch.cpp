#include "settings/win32/registry_change_watch.h"

namespace krumel {

bool RegistryChangeWatch::Arm() {
  key_ = RegistryKey();
  if (!changed_) changed_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!changed_) return false;
  ResetEvent(changed_.get());
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_NOTIFY, key_.receive()) !=
      ERROR_SUCCESS) {
    key_ = RegistryKey();
    return false;
  }
  if (RegNotifyChangeKeyValue(key_.get(), FALSE, filter_, changed_.get(), TRUE) != ERROR_SUCCESS) {
    key_ = RegistryKey();
    return false;
  }
  // Whatever happened before the watch was armed is not known: that counts as a change too.
  ++count_;
  return true;
}

std::optional<std::uint64_t> RegistryChangeWatch::ChangeCount() {
  if (!key_) {
    if (!Arm()) return std::nullopt;
    return count_;
  }
  if (WaitForSingleObject(changed_.get(), 0) == WAIT_TIMEOUT) return count_;
  if (!Arm()) return std::nullopt;
  return count_;
}

}  // namespace krumel
