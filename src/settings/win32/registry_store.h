#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_store.h"
#include "settings/win32/registry_change_watch.h"

namespace krumel {

// The settings store in the registry: HKEY_CURRENT_USER\Software\Krumel\<section>, values of type
// REG_SZ. The registry itself matches key and value names without regard to case.
class RegistryStore final : public SettingsStore {
 public:
  // `application_key` is the key below HKEY_CURRENT_USER that holds the sections.
  explicit RegistryStore(std::wstring application_key = L"Software\\Krumel");

  std::string GetSetting(std::string_view section, std::string_view key) const override;
  void SaveSetting(std::string_view section, std::string_view key, std::string_view value) override;
  bool DeleteSetting(std::string_view section, std::string_view key) override;
  bool DeleteApplication() override;
  std::optional<std::vector<StoredValue>> Values(std::string_view section) const override;
  // From change notifications on the section's key and on the application's subkeys (a section
  // removed or made anew).
  std::optional<std::uint64_t> ChangeCount(std::string_view section) const override;

 private:
  std::wstring SectionKey(std::string_view section) const;

  std::wstring application_key_;
  mutable RegistryChangeWatch sections_{application_key_, RegistryChangeWatch::Watches::kSubkeys};
  // One watch per section asked about, made at the first question.
  mutable std::map<std::string, RegistryChangeWatch, std::less<>> watches_;
};

}  // namespace krumel
