/*
 * Tests the two rules used when reading the cookie folder from the registry. RegistryStringText
 * turns raw value data into UTF-16 text only for kRegistryStringType, cutting at the first NUL
 * unit and dropping an odd last byte. CookieFolderFromValue accepts only a full drive or network
 * path. Utf16Bytes builds value data as it lies in a value, with extra bytes appended where a case
 * needs them. Each case carries a description that also becomes its test name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/shell_folders.h"

namespace krumel {
namespace {

// The registry's data as it lies in a value: UTF-16LE units, then `extra` raw bytes.
std::vector<std::byte> Utf16Bytes(std::u16string_view units, std::vector<unsigned> extra = {}) {
  std::vector<std::byte> bytes;
  for (const char16_t unit : units) {
    // Low byte first, then high byte: the unit 0x0100 becomes the bytes 00 then 01.
    bytes.push_back(static_cast<std::byte>(unit & 0xFF));
    bytes.push_back(static_cast<std::byte>(unit >> 8));
  }
  // The extra bytes come after the units, which lets a case end on an odd byte count.
  for (const unsigned byte : extra) bytes.push_back(static_cast<std::byte>(byte));
  return bytes;
}

// Value kinds, given by their type numbers, that RegistryStringText must refuse even when their
// bytes hold a valid string.
constexpr std::uint32_t kExpandableString = 2;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kNumber = 4;
constexpr std::uint32_t kMultiString = 7;

struct RuleCase {
  const char* what;
  std::uint32_t type;
  std::vector<std::byte> data;
  // The expected text; nullopt means the data is not read as a string at all.
  std::optional<std::u16string> text;
};

// Lets gtest print a failing case by its description instead of dumping its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << c.what;
}

class RegistryStringTextTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RegistryStringTextTest, GivesTextUpToFirstNulOrNothing) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(RegistryStringText(c.type, c.data), c.text) << c.what;
}

using namespace std::string_literals;

// A NUL is a whole zero unit. The units 0x0100 and 0x4100 each contain a zero byte but no zero
// unit, so their text is kept. Data without any NUL is read to its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryStringTextTest,
    ::testing::Values(
        RuleCase{"with terminating NUL", kRegistryStringType, Utf16Bytes(u"C:\\Cookies\0"s),
                 u"C:\\Cookies"},
        RuleCase{"trailing separator kept", kRegistryStringType, Utf16Bytes(u"C:\\Cookies\\\0"s),
                 u"C:\\Cookies\\"},
        RuleCase{"NUL in the middle", kRegistryStringType, Utf16Bytes(u"C:\\A\0B\0"s), u"C:\\A"},
        RuleCase{"only a NUL", kRegistryStringType, Utf16Bytes(u"\0"s), u""},
        RuleCase{"no data at all", kRegistryStringType, {}, u""},
        RuleCase{"no terminating NUL", kRegistryStringType, Utf16Bytes(u"C:\\Start"), u"C:\\Start"},
        RuleCase{"odd last byte dropped", kRegistryStringType, Utf16Bytes(u"C:\\X", {0x41}),
                 u"C:\\X"},
        RuleCase{"a single byte", kRegistryStringType, Utf16Bytes(u"", {0x41}), u""},
        RuleCase{"NUL unit is two zero bytes, not one", kRegistryStringType,
                 Utf16Bytes(u"\u0100\u4100"), u"\u0100\u4100"},
        RuleCase{"outside the ANSI code page", kRegistryStringType,
                 Utf16Bytes(u"C:\\users\\Zo\u00eb\\\u03a9\0"s), u"C:\\users\\Zo\u00eb\\\u03a9"},
        RuleCase{"surrogate pair kept whole", kRegistryStringType, Utf16Bytes(u"\U0001F36A\0"s),
                 u"\U0001F36A"},
        RuleCase{"expandable string not read", kExpandableString,
                 Utf16Bytes(u"%USERPROFILE%\\Cookies\0"s), std::nullopt},
        RuleCase{"number not read", kNumber, std::vector<std::byte>(4, std::byte{0x31}),
                 std::nullopt},
        RuleCase{"binary not read", kBinary, Utf16Bytes(u"C:\\B\0"s), std::nullopt},
        RuleCase{"multi-string not read", kMultiString, Utf16Bytes(u"C:\\M\0\0"s), std::nullopt}),
    [](const ::testing::TestParamInfo<RuleCase>& param_info) {
      // gtest accepts only letters, digits and underscores in a test name, so every other
      // character of the description becomes '_'.
      std::string name = param_info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Only a full path is a cookie folder; anything else would be read from wherever the program's
// current folder is, or from a device.
TEST(CookieFolder, IsAFullPathOrNone) {
  const struct {
    const char* value;
    const char* folder;
  } cases[] = {
      {"C:\\Users\\a\\Cookies", "C:\\Users\\a\\Cookies"},
      {"\\\\server\\home\\Cookies", "\\\\server\\home\\Cookies"},  // a redirected profile
      {"Cookies", ""},
      {"..\\Cookies", ""},
      {"\\Cookies", ""},
      {"C:Cookies", ""},
      {"C:\\Users\\CON", ""},
      {"\\\\.\\pipe\\Cookies", ""},
      {"", ""},
  };
  // A relative path, a path from the current drive's root, a drive-relative path, a reserved
  // device name, a device namespace path and empty text all give an empty folder. A drive path and
  // a UNC share path come back unchanged.
  for (const auto& c : cases) EXPECT_EQ(CookieFolderFromValue(c.value), c.folder) << c.value;
}

}  // namespace
}  // namespace krumel
