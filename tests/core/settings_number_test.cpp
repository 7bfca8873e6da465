/*
 * Checks how numbers kept as setting text are read. DecimalCount takes the digits a stored value
 * begins with and keeps any count of them. It adds without a width limit and tells whether an
 * entry number lies between one and itself. EqualsNumberOne decides whether a stored value means
 * the number one. The parameterised suites pair a stored text with the expected outcome, and the
 * plain tests trace sums and bounds case by case.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/setting_number.h"

namespace krumel {
namespace {

// A stored setting text, and the decimal text DecimalCount is expected to give back for it.
struct NumberCase {
  std::string stored;
  std::string read;
};

class CountRule : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CountRule, ReadsTheLeadingDecimalNumber) {
  EXPECT_EQ(DecimalCount::FromSetting(GetParam().stored).Text(), GetParam().read);
}

// Only digits at the very start count. A sign, a blank or a letter first yields "0", leading zeros
// fall away ("007" gives "7"), and reading stops at the first non-digit ("12.9" gives "12").
// Thirty digits come back whole, past any fixed integer width.
INSTANTIATE_TEST_SUITE_P(Cases, CountRule,
                         ::testing::Values(NumberCase{"", "0"}, NumberCase{"0", "0"},
                                           NumberCase{"7", "7"}, NumberCase{"42abc", "42"},
                                           NumberCase{"abc42", "0"}, NumberCase{" 5", "0"},
                                           NumberCase{"-3", "0"}, NumberCase{"+3", "0"},
                                           NumberCase{"007", "7"}, NumberCase{"000", "0"},
                                           NumberCase{"12.9", "12"},
                                           NumberCase{"4000000000", "4000000000"},
                                           NumberCase{"123456789012345678901234567890",
                                                      "123456789012345678901234567890"}));

TEST(DecimalCount, AddsWithoutOverflow) {
  EXPECT_EQ(DecimalCount::FromSetting("").Plus(1).Text(), "1");
  EXPECT_EQ(DecimalCount::FromSetting("9").Plus(1).Text(), "10");
  EXPECT_EQ(DecimalCount::FromSetting("199").Plus(1).Text(), "200");
  EXPECT_EQ(DecimalCount::FromSetting("5").Plus(0).Text(), "5");
  // One past the largest 64-bit unsigned value still carries into a new digit instead of wrapping
  // to zero.
  EXPECT_EQ(DecimalCount::FromSetting("18446744073709551615").Plus(1).Text(),
            "18446744073709551616");
  EXPECT_EQ(DecimalCount::FromSetting("999999999999999999999999999999").Plus(1).Text(),
            "1000000000000000000000000000000");
  // Built from an integer instead of text: the sum of two largest 64-bit values is larger than any
  // 64-bit value, yet it comes out exact.
  EXPECT_EQ(DecimalCount(18446744073709551615ULL).Plus(18446744073709551615ULL).Text(),
            "36893488147419103230");
}

// An entry number counts only in its plain form: no leading zeros, no other characters, and only
// from 1 up to the count. An empty setting reads as 0 and so covers nothing.
TEST(DecimalCount, CoversEntryNumbersFromOneUpToItself) {
  const DecimalCount items = DecimalCount::FromSetting("12");
  EXPECT_TRUE(items.CoversEntryNumber("1"));
  EXPECT_TRUE(items.CoversEntryNumber("9"));
  EXPECT_TRUE(items.CoversEntryNumber("12"));
  EXPECT_FALSE(items.CoversEntryNumber("13"));
  EXPECT_FALSE(items.CoversEntryNumber("100"));
  EXPECT_FALSE(items.CoversEntryNumber("0"));
  EXPECT_FALSE(items.CoversEntryNumber("02"));
  EXPECT_FALSE(items.CoversEntryNumber(""));
  EXPECT_FALSE(items.CoversEntryNumber("1a"));
  EXPECT_FALSE(DecimalCount::FromSetting("").CoversEntryNumber("1"));
  // The comparison works on the digits, so a 20-digit entry still lies below a 30-digit count.
  EXPECT_TRUE(DecimalCount::FromSetting("123456789012345678901234567890")
                  .CoversEntryNumber("99999999999999999999"));
}

struct OneCase {
  std::string stored;
  bool is_one;
};

class NumberOne : public ::testing::TestWithParam<OneCase> {};

TEST_P(NumberOne, ComparesAsANumber) {
  EXPECT_EQ(EqualsNumberOne(GetParam().stored), GetParam().is_one) << '"' << GetParam().stored;
}

// Blanks around the value, leading zeros, a plus sign and a decimal fraction are accepted as long
// as the number equals one. Text after the number, a minus sign or any other value is not.
INSTANTIATE_TEST_SUITE_P(Cases, NumberOne,
                         ::testing::Values(OneCase{"1", true}, OneCase{" 1", true},
                                           OneCase{"1 ", true}, OneCase{"01", true},
                                           OneCase{"1.0", true}, OneCase{"+1", true},
                                           OneCase{"0", false}, OneCase{"", false},
                                           OneCase{"2", false}, OneCase{"1x", false},
                                           OneCase{"ja", false}, OneCase{"-1", false},
                                           OneCase{"0.5", false},
                                           // compared as a double is: past its precision
                                           OneCase{".99999999999999999999999993", true},
                                           OneCase{".999999999999999", false}));

}  // namespace
}  // namespace krumel
