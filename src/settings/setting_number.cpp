/*
 * Holds counts of any length as decimal digit strings. FromSetting takes the leading digits of a
 * setting, Plus adds exactly, and CoversEntryNumber tests whether an entry number is within the
 * count. EqualsNumberOne reads text as a floating-point number and tests it against 1.
 */
#include "settings/setting_number.h"

#include <algorithm>
#include <charconv>

namespace krumel {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Compares two canonical digit strings by value.
int CompareDigits(std::string_view a, std::string_view b) {
  // Canonical strings have no leading zeros, so the longer one is larger; "99" against "100" gives
  // -1, and equal lengths compare character by character.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

DecimalCount::DecimalCount(std::uint64_t value) : digits_(std::to_string(value)) {}

// "0042abc" gives "42" and "000" gives "0"; text without leading digits returns the
// default-constructed count.
DecimalCount DecimalCount::FromSetting(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  std::string_view digits = text.substr(0, end);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  DecimalCount count;
  if (!digits.empty()) count.digits_ = std::string(digits);
  return count;
}

DecimalCount DecimalCount::Plus(std::uint64_t amount) const {
  // Schoolbook addition from the right, so any length of stored digits adds up exactly.
  std::string sum = digits_;
  std::reverse(sum.begin(), sum.end());
  std::size_t position = 0;
  // Tracing "95" plus 7: reversed "59"; 5+7=12 writes 2 and carries 1; 9+1=10 writes 0 and carries
  // 1; a new 0 plus 1 writes 1, so the result is "102".
  while (amount > 0) {
    if (position == sum.size()) sum.push_back('0');
    const std::uint64_t digit = static_cast<std::uint64_t>(sum[position] - '0') + amount % 10;
    amount /= 10;
    sum[position] = static_cast<char>('0' + digit % 10);
    // The carry is folded into the rest of the amount, so one loop handles both.
    amount += digit / 10;
    ++position;
  }
  std::reverse(sum.begin(), sum.end());
  DecimalCount result;
  result.digits_ = std::move(sum);
  return result;
}

bool DecimalCount::CoversEntryNumber(std::string_view text) const {
  // Only canonical positive numbers are compared: "0", "07" and empty text never count as covered.
  if (text.empty() || text.front() == '0') return false;
  if (!std::all_of(text.begin(), text.end(), IsDigit)) return false;
  return CompareDigits(text, digits_) <= 0;
}

bool EqualsNumberOne(std::string_view text) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  // One plus sign is allowed after the blanks; "-1" parses as -1 and fails the test.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole remaining text must parse, so "1.0", "1e0" and " +1 " count as one, while "1x" does
  // not.
  return error == std::errc() && end == text.data() + text.size() && value == 1.0;
}

}  // namespace krumel
