#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace krumel {

// A count kept in the store as decimal text ("Items", "Counter"). Read by the one rule of the
// store: the decimal number that the text starts with; the empty text, or a text that does not
// start with a digit, is 0. Held as digits, so no stored value can overflow it.
class DecimalCount {
 public:
  DecimalCount() = default;
  explicit DecimalCount(std::uint64_t value);

  static DecimalCount FromSetting(std::string_view text);

  // Plain decimal digits, no sign, no leading zeros.
  const std::string& Text() const { return digits_; }

  DecimalCount Plus(std::uint64_t amount) const;

  // Whether `text` is exactly the canonical form of a number from 1 up to this count, as an entry
  // number in a key name must be ("CName7").
  bool CoversEntryNumber(std::string_view text) const;

  friend bool operator==(const DecimalCount&, const DecimalCount&) = default;

 private:
  std::string digits_ = "0";
};

// "IconIfy" is compared as a number with 1: a text that reads wholly as a number equal to 1
// ("1", " 1", "01", "1.0") is true; "0", any other number and any text that is not a number, the
// empty text included, is false.
bool EqualsNumberOne(std::string_view text);

}  // namespace krumel
