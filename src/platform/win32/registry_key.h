/*
 * Owns one HKEY and can be moved but not copied. A moved-from wrapper holds null, and Close nulls
 * the member before calling RegCloseKey, so each key is closed once.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace krumel {

// Owns an open registry key and closes it.
class RegistryKey {
 public:
  RegistryKey() = default;
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() { Close(); }
  RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  RegistryKey& operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
      Close();
      key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  HKEY get() const { return key_; }
  // Closes any key already held before handing its slot to an opening call, so reopening into the
  // same wrapper keeps no stale key.
  HKEY* receive() {
    Close();
    return &key_;
  }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  void Close() {
    if (key_ != nullptr) RegCloseKey(std::exchange(key_, nullptr));
  }
  HKEY key_ = nullptr;
};

}  // namespace krumel
