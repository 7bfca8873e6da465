// Settings values as anybody may have written them into the registry: the counts "Items" and
// "Counter", "IconIfy", and the protected list's entries, read by the program's rules; then a
// protect and an unprotect of one name. The input holds the values one after another, each ended
// by a NUL: "Items", "Counter", "IconIfy", the name to protect, then pairs of an entry number (the
// key is "CName" and the number) and its value.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/memory_files.h"
#include "checks/verdict.h"
#include "cookies/cookie_files.h"
#include "cookies/protected_list.h"
#include "cookies/selected.h"
#include "fakes.h"
#include "settings/memory_store.h"
#include "settings/program_state.h"
#include "settings/setting_number.h"

namespace krumel::fuzz {
namespace {

std::vector<std::string_view> FieldsOf(std::string_view input) {
  std::vector<std::string_view> fields;
  while (!input.empty()) {
    // Fields are split at each NUL, and a trailing NUL opens no further field. "a\0" gives one
    // field "a", "a\0\0b" gives "a", "" and "b", and a lone "\0" gives one empty field.
    const std::size_t end = std::min(input.find('\0'), input.size());
    fields.push_back(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return fields;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsCanonical(std::string_view digits) {
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
  // Canonical means at least one digit, only digits, and no leading zero except the text "0"
  // itself.
  return digits == "0" || digits.front() != '0';
}

// The value of a canonical digit text that fits 18 digits; nothing for a longer one.
std::optional<std::uint64_t> SmallValue(std::string_view digits) {
  // Eighteen decimal digits always fit in 64 bits, so `from_chars` cannot overflow here. The
  // caller passes canonical digits only.
  if (digits.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

void CheckCount(std::string_view text, Verdict& verdict) {
  const DecimalCount count = DecimalCount::FromSetting(text);
  verdict.Require(IsCanonical(count.Text()), "a count reads as canonical digits");
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  const std::string_view leading = text.substr(0, digits);
  // This is the model of a count: the run of digits the text starts with, minus its leading zeros,
  // or "0" if nothing is left. "007x" is expected to read as "7", and "abc" or "" as "0".
  const auto zeros = std::min(leading.find_first_not_of('0'), leading.size());
  const std::string_view significant = leading.substr(zeros);
  verdict.Require(count.Text() == (significant.empty() ? "0" : significant),
                  "a count is the number its text starts with");

  constexpr std::uint64_t kAmounts[] = {0, 1, 9, 10, 999'999'999'999ULL, UINT64_MAX};
  for (const std::uint64_t a : kAmounts) {
    const DecimalCount sum = count.Plus(a);
    verdict.Require(IsCanonical(sum.Text()), "a sum is canonical digits");
    verdict.Require(DecimalCount::FromSetting(sum.Text()) == sum, "a sum reads back as itself");
    // Adding 1 and then `a` must give the same count as adding `a` and then 1, including when the
    // sum passes 64 bits.
    verdict.Require(sum.Plus(1) == count.Plus(1).Plus(a), "adding is the same in any order");
    const auto small = SmallValue(count.Text());
    // The sum is checked against plain arithmetic only when the count fits 18 digits and adding
    // `a` cannot overflow a `uint64_t`.
    if (small && a <= UINT64_MAX - *small) {
      verdict.Require(sum == DecimalCount(*small + a), "a sum is the sum of the numbers");
    }
  }
}

bool CoveredByValue(std::string_view number, const DecimalCount& items) {
  if (number.empty() || number.front() == '0') return false;
  if (!std::all_of(number.begin(), number.end(), IsDigit)) return false;
  // Canonical positive numbers are compared as decimal text: a shorter number is smaller, and
  // equal lengths compare character by character. With Items "12", "9" and "12" count, "13" does
  // not, and "012" or "0" never count. This relies on `Items` being canonical text, which
  // `CheckCount` has checked.
  if (number.size() != items.Text().size()) return number.size() < items.Text().size();
  return number <= items.Text();
}

// The unit `Selected` with nothing but the settings and a list whose selected row is `name`.
class ListCommands {
 public:
  // The members are declared before `selected_`, and C++ builds members in declaration order. So
  // `files_`, `File1_` and the fakes already exist when they are handed to `Selected`.
  ListCommands(MemoryStore& settings, std::string_view name)
      : files_(),
        File1_(files_),
        selected_(
            SelectedContext{state_, settings, dates_, File1_, {}, list_, status_, messages_}) {
    list_.selected = std::string(name);
  }
  Selected& selected() { return selected_; }

 private:
  ProgramState state_;
  testing::FakeDates dates_;
  MemoryFiles files_;
  CookieFiles File1_;
  testing::FakeListView list_;
  testing::FakeStatusLine status_;
  testing::FakeMessages messages_;
  Selected selected_;
};

}  // namespace

void CheckSettingsValues(std::string_view input, Verdict& verdict) {
  const std::vector<std::string_view> fields = FieldsOf(input);
  // Fields missing from a short input read as empty text.
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : ""; };
  const std::string_view items = field(0);
  const std::string_view counter = field(1);
  const std::string_view iconify = field(2);
  const std::string name(field(3));

  CheckCount(items, verdict);
  CheckCount(counter, verdict);

  const bool one = EqualsNumberOne(iconify);
  // A number padded with spaces and tabs on both sides must compare with 1 the same way as the
  // bare text.
  verdict.Require(one == EqualsNumberOne(" \t" + std::string(iconify) + "\t "),
                  "blanks around a number do not change it");
  // Compared as a number is compared with 1 (as a double): a text with more significant digits
  // than a double holds, such as ".99999999999999999999999993", rounds to 1 without a 1 in it.
  const auto digits =
      std::count_if(iconify.begin(), iconify.end(), [](char c) { return c >= '0' && c <= '9'; });
  verdict.Require(!one || digits > 15 || iconify.find('1') != std::string_view::npos,
                  "a text equal to 1 holds a 1");

  MemoryStore settings;
  settings.SaveSetting(kSectionCookies, "Items", items);
  settings.SaveSetting(kSectionStartup, "Counter", counter);
  std::vector<std::pair<std::string, std::string>> stored;
  // Entries come in pairs from field 4 on, and a last field with no partner is dropped. The key
  // takes the number text exactly as given, so "CName007" or "CNamex" can be stored too.
  for (std::size_t i = 4; i + 1 < fields.size(); i += 2) {
    const std::string key = "CName" + std::string(fields[i]);
    settings.SaveSetting(kSectionCookies, key, fields[i + 1]);
  }
  const DecimalCount item_count = DecimalCount::FromSetting(items);
  std::size_t covered = 0;
  bool name_stored = false;
  std::vector<std::string> protected_names;
  const auto values = settings.Values(kSectionCookies);
  verdict.Require(values.has_value(), "a store in memory can always be read");
  for (const auto& [key, text] : values.value_or(std::vector<StoredValue>{})) {
    // The section also holds "Items" itself. Only keys starting "CName" or "cname" are kept as
    // entries, and the text after those five letters is taken as the entry number.
    if (key.size() < 5 || !(key.starts_with("CName") || key.starts_with("cname"))) continue;
    const std::string value = text.value_or(std::string());
    const std::string_view number = std::string_view(key).substr(5);
    verdict.Require(item_count.CoversEntryNumber(number) == CoveredByValue(number, item_count),
                    "an entry number counts when it is canonical and from 1 to Items");
    if (!CoveredByValue(number, item_count)) continue;
    ++covered;
    protected_names.push_back(value);
    name_stored = name_stored || value == name;
  }
  // A gap means the counted entries do not add up to Items. At least one number from 1 to Items
  // then has no entry.
  const bool gap = !(DecimalCount(covered) == item_count);

  const ProtectedList list = ProtectedList::Read(settings);
  verdict.Require(list.Items() == item_count, "the list's Items is the count Items reads as");
  // This check expects the empty name to be protected whenever there is a gap, as if an entry with
  // no value read as an empty name.
  verdict.Require(list.Contains(name) == (name_stored || (name.empty() && gap)),
                  "a name is protected when an entry from 1 to Items holds it");
  for (const std::string& protected_name : protected_names) {
    verdict.Require(list.Contains(protected_name), "every counted entry is protected");
    verdict.Require(!list.EntriesNamed(protected_name).empty(), "every counted entry is found");
  }

  ListCommands commands(settings, name);
  commands.selected().ProtectSelected();
  const ProtectedList after_protect = ProtectedList::Read(settings);
  verdict.Require(after_protect.Contains(name), "a protected name is protected");
  for (const std::string& protected_name : protected_names) {
    verdict.Require(after_protect.Contains(protected_name), "protecting keeps the others");
  }

  commands.selected().UnprotectSelected();
  const ProtectedList after_unprotect = ProtectedList::Read(settings);
  // An empty name is exempt here, since a gap can still make it count as protected.
  verdict.Require(name.empty() || !after_unprotect.Contains(name),
                  "an unprotected name is no longer protected");
  for (const std::string& protected_name : protected_names) {
    if (protected_name == name) continue;
    verdict.Require(after_unprotect.Contains(protected_name), "unprotecting keeps the others");
  }

  // The in-memory files hold no cookie files, so this sweep has nothing to delete. Counter must
  // still read as the canonical form of its original text.
  commands.selected().DeleteUnprotected();
  verdict.Require(
      settings.GetSetting(kSectionStartup, "Counter") == DecimalCount::FromSetting(counter).Text(),
      "a sweep that deletes nothing keeps Counter's number");
}

}  // namespace krumel::fuzz
