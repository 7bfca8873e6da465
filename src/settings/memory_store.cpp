/*
 * Keeps settings in memory: sections_ maps section names to key maps, and both levels compare
 * names without regard to ASCII case. Reads check unreadable_ first. Each write, delete and
 * SetUnreadable bumps changes_ for its section, and DeleteApplication bumps removals_. ChangeCount
 * adds the two.
 */
#include "settings/memory_store.h"

#include <algorithm>
#include <cctype>

namespace krumel {

bool MemoryStore::CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  // "Startup" and "StartUp" are one key; a shorter prefix sorts first, so "ab" comes before "abc".
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string MemoryStore::GetSetting(std::string_view section, std::string_view key) const {
  if (unreadable_.contains(section)) return {};
  const auto found_section = sections_.find(section);
  if (found_section == sections_.end()) return {};
  const auto found_key = found_section->second.find(key);
  if (found_key == found_section->second.end()) return {};
  // A non-text value is held as nullopt and reads as empty text.
  return found_key->second.value.value_or(std::string());
}

void MemoryStore::SaveSetting(std::string_view section, std::string_view key,
                              std::string_view value) {
  // Counted before the write, so saving the value already there still counts as a change.
  ++changes_[std::string(section)];
  auto& keys = sections_[std::string(section)];
  auto found = keys.find(key);
  if (found == keys.end()) {
    // Only the first write sets the stored spelling; after "StartUp", a save under "Startup"
    // replaces the value and keeps "StartUp".
    keys.emplace(std::string(key), Entry{std::string(key), std::string(value)});
  } else {
    found->second.value = std::string(value);
  }
}

bool MemoryStore::DeleteSetting(std::string_view section, std::string_view key) {
  // Counts and returns true even when the section or key did not exist.
  ++changes_[std::string(section)];
  const auto found_section = sections_.find(section);
  if (found_section == sections_.end()) return true;
  const auto found_key = found_section->second.find(key);
  if (found_key != found_section->second.end()) found_section->second.erase(found_key);
  return true;
}

// changes_ is kept, and removals_ adds to every section's count, so each count keeps rising across
// a removal: two saves and then a removal give 3.
bool MemoryStore::DeleteApplication() {
  ++removals_;
  sections_.clear();
  unreadable_.clear();
  return true;
}

std::optional<std::vector<StoredValue>> MemoryStore::Values(std::string_view section) const {
  if (unreadable_.contains(section)) return std::nullopt;
  std::vector<StoredValue> values;
  const auto found_section = sections_.find(section);
  if (found_section == sections_.end()) return values;
  values.reserve(found_section->second.size());
  for (const auto& [name, entry] : found_section->second)
    values.push_back({entry.key, entry.value});
  return values;
}

void MemoryStore::SaveNonText(std::string_view section, std::string_view key) {
  SaveSetting(section, key, "");
  // The find cannot miss, because SaveSetting has just created the entry.
  sections_[std::string(section)].find(key)->second.value.reset();
}

void MemoryStore::SetUnreadable(std::string_view section, bool unreadable) {
  ++changes_[std::string(section)];
  // operator[] creates the section, so an unreadable section exists and HasApplication turns true.
  sections_[std::string(section)];
  if (unreadable) {
    unreadable_.emplace(section);
  } else {
    unreadable_.erase(std::string(section));
  }
}

std::optional<std::uint64_t> MemoryStore::ChangeCount(std::string_view section) const {
  const auto found = changes_.find(section);
  return removals_ + (found == changes_.end() ? 0 : found->second);
}

std::size_t MemoryStore::KeyCount(std::string_view section) const {
  const auto found_section = sections_.find(section);
  return found_section == sections_.end() ? 0 : found_section->second.size();
}

}  // namespace krumel
