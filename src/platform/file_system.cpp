/*
 * Default versions of two FileSystem queries, both built on the listing's contract. They find one
 * listed entry by name and tell the order in which a listing sorts two names, so an implementation
 * that overrides neither still agrees with its own ListFileEntries.
 */
#include "platform/file_system.h"

#include <algorithm>

namespace krumel {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<FileEntry> FileSystem::ListedEntry(const std::string& folder,
                                                 const std::string& pattern,
                                                 const std::string& name) {
  // The whole listing is made and scanned, and the name is compared byte for byte as given.
  for (FileEntry& entry : ListFileEntries(folder, pattern)) {
    if (entry.name == name) return std::move(entry);
  }
  return std::nullopt;
}

// Example: "a.txt" comes before "B.txt" because 'a' < 'b' once folded. "A.txt" and "a.txt" fold
// equal, so the plain comparison decides and puts "A.txt" first ('A' is smaller than 'a').
bool FileSystem::ListedBefore(std::string_view a, std::string_view b) const {
  const bool folded_less =
      std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                   [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
  if (folded_less) return true;
  const bool folded_greater =
      std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                   [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
  return !folded_greater && a < b;
}

}  // namespace krumel
