#include "cookies/protected_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace krumel {
namespace {

constexpr std::string_view kItemsKey = "Items";
constexpr std::string_view kEntryPrefix = "CName";

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry number in a key name such as "cname12", as written; nothing for other keys.
std::optional<std::string_view> EntryNumberOf(std::string_view key) {
  if (key.size() <= kEntryPrefix.size()) return std::nullopt;
  if (!SameLetters(key.substr(0, kEntryPrefix.size()), kEntryPrefix)) return std::nullopt;
  return key.substr(kEntryPrefix.size());
}

bool LessByNumber(const ProtectedList::Entry& a, const ProtectedList::Entry& b) {
  if (a.number.size() != b.number.size()) return a.number.size() < b.number.size();
  return a.number < b.number;
}

}  // namespace

ProtectedList ProtectedList::Read(const SettingsStore& store) {
  ProtectedList list;
  const auto values = store.Values(kSectionCookies);
  if (!values) return Unreadable();
  for (const StoredValue& value : *values) {
    if (!SameLetters(value.key, kItemsKey)) continue;
    if (!value.text) return Unreadable();
    list.items_ = DecimalCount::FromSetting(*value.text);
  }
  for (const StoredValue& value : *values) {
    const auto number = EntryNumberOf(value.key);
    // Only a key that a look-up of "CName" plus n for n from 1 to "Items" would find counts:
    // "CName01" or "CName0" are never asked for.
    if (!number || !list.items_.CoversEntryNumber(*number)) continue;
    if (!value.text) return Unreadable();
    list.entries_.push_back({std::string(*number), *value.text});
    list.names_.insert(*value.text);
  }
  std::sort(list.entries_.begin(), list.entries_.end(), LessByNumber);
  // Key names are unique, and each counted number is a distinct canonical one up to "Items", so
  // fewer counted entries than "Items" means that some number in between is not stored.
  list.has_gap_ = !(DecimalCount(list.entries_.size()) == list.items_);
  return list;
}

ProtectedList ProtectedList::Unreadable() {
  ProtectedList list;
  list.readable_ = false;
  return list;
}

bool ProtectedList::Contains(std::string_view name) const {
  if (!readable_) return true;
  if (name.empty() && has_gap_) return true;
  return names_.contains(name);
}

std::vector<ProtectedList::Entry> ProtectedList::EntriesNamed(std::string_view name) const {
  std::vector<Entry> named;
  for (const Entry& entry : entries_) {
    if (entry.name == name) named.push_back(entry);
  }
  return named;
}

}  // namespace krumel
