#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "settings/setting_number.h"
#include "settings/settings_store.h"

namespace krumel {

// The protected list as it stood when it was read: "Items" and the entries "CName1" to
// "CName<Items>" of the section "Cookies". Read once per fill or sweep, so a look-up costs what
// the stored entries cost, never what "Items" says.
//
// A list that could not be read as it was written (the section cannot be read, or "Items" or an
// entry is stored as something other than text) is unreadable: it protects every name, so no
// sweep deletes what the user may have protected, and nothing may be written to it until it can
// be read again.
class ProtectedList {
 public:
  // One stored entry that counts: its number (canonical decimal) and its file name.
  struct Entry {
    std::string number;
    std::string name;
  };

  static ProtectedList Read(const SettingsStore& store);

  // Whether an entry from 1 to "Items" holds exactly this name. An entry number below "Items"
  // that is not stored reads as the empty text, so the empty name is protected whenever such a
  // gap exists. True for every name when the list is unreadable.
  bool Contains(std::string_view name) const;

  bool Readable() const { return readable_; }

  const DecimalCount& Items() const { return items_; }
  // The entries that hold exactly this name, by ascending entry number.
  std::vector<Entry> EntriesNamed(std::string_view name) const;

 private:
  static ProtectedList Unreadable();

  DecimalCount items_;
  std::vector<Entry> entries_;
  // Looks names up by view, without building a string for each.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  bool has_gap_ = false;
  bool readable_ = true;
};

}  // namespace krumel
