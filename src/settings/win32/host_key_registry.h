#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/bridge_registration.h"

namespace krumel {

// The browsers' host keys in the current user's registry. `software_key` is the key below
// HKEY_CURRENT_USER that the browsers' keys lie under: "Software", or a test's own key.
class UserHostKeys final : public HostKeyRegistry {
 public:
  explicit UserHostKeys(std::string software_key = "Software")
      : software_key_(std::move(software_key)) {}

  std::optional<std::string> DefaultValue(std::string_view below_software) override;
  bool DeleteKey(std::string_view below_software) override;

 private:
  std::string software_key_;
};

}  // namespace krumel
