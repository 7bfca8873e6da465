#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krumel {

inline constexpr std::string_view kSectionStartup = "Startup";
inline constexpr std::string_view kSectionCookies = "Cookies";

// One value of a section as it is stored: its key and its text; no text when the value is stored
// as something other than text (a number, binary data).
struct StoredValue {
  std::string key;
  std::optional<std::string> text;

  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// The per-user store of the application "Krumel": text values by section and key. Key and section
// names match without regard to case.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored text; the empty text when the key, its section or the application is missing.
  // Never creates anything.
  virtual std::string GetSetting(std::string_view section, std::string_view key) const = 0;

  // Stores the value, creating the application and the section when they are missing. The
  // program never looks at the outcome, so there is none.
  virtual void SaveSetting(std::string_view section, std::string_view key,
                           std::string_view value) = 0;

  // Removes one key. False when it could not be removed; a key that is not there counts as
  // removed.
  virtual bool DeleteSetting(std::string_view section, std::string_view key) = 0;

  // Removes the application with all its sections and keys. False when that failed.
  virtual bool DeleteApplication() = 0;

  // Every value of a section, in no particular order: nothing at all when the section exists but
  // could not be read to its end; no values when it is missing. Lets a caller read a whole section
  // at once instead of key by key, and tell a section it cannot read from an empty one.
  virtual std::optional<std::vector<StoredValue>> Values(std::string_view section) const = 0;

  // A number that changes whenever a value of the section may have changed since it was last
  // asked, by this program or another; nothing when the store cannot tell, and what was read
  // must be read again. Lets a reader keep what it read while nothing changed.
  virtual std::optional<std::uint64_t> ChangeCount(std::string_view /*section*/) const {
    return std::nullopt;
  }
};

}  // namespace krumel
