#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "settings/settings_store.h"

namespace krumel {

// The settings store kept in memory, with the registry store's semantics. Used by tests.
class MemoryStore final : public SettingsStore {
 public:
  std::string GetSetting(std::string_view section, std::string_view key) const override;
  void SaveSetting(std::string_view section, std::string_view key, std::string_view value) override;
  bool DeleteSetting(std::string_view section, std::string_view key) override;
  bool DeleteApplication() override;
  std::optional<std::vector<StoredValue>> Values(std::string_view section) const override;
  // Counts every change of the section, and every removal of the application.
  std::optional<std::uint64_t> ChangeCount(std::string_view section) const override;

  // For tests: whether the application exists at all, and how many keys a section holds.
  bool HasApplication() const { return !sections_.empty(); }
  std::size_t KeyCount(std::string_view section) const;
  // For tests: stores a value that is not text (it reads as the empty text, as in the registry),
  // and makes a section unreadable (it exists, but neither it nor its values can be read) or
  // readable again.
  void SaveNonText(std::string_view section, std::string_view key);
  void SetUnreadable(std::string_view section, bool unreadable);

 private:
  struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  // Keeps the key's spelling from its first write, as the registry does.
  struct Entry {
    std::string key;
    std::optional<std::string> value;
  };
  using Section = std::map<std::string, Entry, CaseInsensitiveLess>;

  std::map<std::string, Section, CaseInsensitiveLess> sections_;
  std::set<std::string, CaseInsensitiveLess> unreadable_;
  std::map<std::string, std::uint64_t, CaseInsensitiveLess> changes_;
  std::uint64_t removals_ = 0;
};

}  // namespace krumel
