/*
 * Tests GetKeyValue against real registry values written under a scratch key in HKEY_CURRENT_USER.
 * Each parameterised case writes one value of a given type and bytes, reads it back through
 * GetKeyValue and checks both the returned ValueRead and the result string, which starts as
 * "before" so a case can tell a kept result from a cleared one. A separate test covers a missing
 * value and a missing key, both of which clear the result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "settings/win32/about_box.h"
#include "win32/registry_scratch_key.h"

namespace krumel::dialog_tests {
namespace {

// One registry value to write and what GetKeyValue must report for it; name becomes the test's
// name through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct KeyValueCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  // The value GetKeyValue is expected to return for this case.
  ValueRead read;
  std::string result;  // the result text, which starts as "before"
};

// Raw UTF-16 bytes of text, with the terminator only when asked: L"C:\\Tools" is 8 characters, so
// 16 bytes unterminated and 18 terminated, as wchar_t is two bytes on Windows.
std::vector<BYTE> WideBytes(const std::wstring& text, bool terminated) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return {bytes, bytes + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)};
}

class KeyValue : public ::testing::TestWithParam<KeyValueCase> {};

TEST_P(KeyValue, ReadsOneValueWithinTheBuffer) {
  const KeyValueCase& c = GetParam();
  testing::RegistryScratchKey scratch;
  // The registry counts a terminator that follows unterminated text in memory as part of the
  // data; a character after the data keeps unterminated text as it is given.
  std::vector<BYTE> padded = c.data;
  // These padding bytes lie past the size handed to Put, so they are never part of the stored
  // value.
  padded.insert(padded.end(), {'x', 0, 0, 0});
  ASSERT_TRUE(
      scratch.Put(L"Tools", L"Value", c.type, padded.data(), static_cast<DWORD>(c.data.size())));
  std::string result = "before";

  // The key is addressed as a UTF-8 path below HKEY_CURRENT_USER: the scratch key's path followed
  // by "\\Tools".
  EXPECT_EQ(GetKeyValue(HKEY_CURRENT_USER, ToUtf8(scratch.Path() + L"\\Tools"), "Value", result),
            c.read);
  EXPECT_EQ(result, c.result);
}

const DWORD kNumber = 0xBEEF;

// In FillsTheBuffer 512 unterminated characters make exactly 1024 bytes and read as found;
// BeyondTheBuffer adds a terminator, giving 1026 bytes, and reads as missing with the result
// cleared. NoData and the REG_EXPAND_SZ case leave "before" untouched, and the REG_DWORD is shown
// as "&h" followed by its hex digits.
INSTANTIATE_TEST_SUITE_P(
    Values, KeyValue,
    ::testing::Values(KeyValueCase{"Text", REG_SZ, WideBytes(L"C:\\Tools\\tool.exe", true),
                                   ValueRead::kFound, "C:\\Tools\\tool.exe"},
                      KeyValueCase{"TextWithoutTerminator", REG_SZ, WideBytes(L"C:\\Tools", false),
                                   ValueRead::kFound, "C:\\Tools"},
                      KeyValueCase{"NonAsciiText", REG_SZ, WideBytes(L"C:\\Werkzeugkäste", true),
                                   ValueRead::kFound, "C:\\Werkzeugkäste"},
                      KeyValueCase{"NoData", REG_SZ, {}, ValueRead::kNoData, "before"},
                      // 1024 bytes fit; one character more does not, and counts as missing.
                      KeyValueCase{"FillsTheBuffer", REG_SZ,
                                   WideBytes(std::wstring(512, L'x'), false), ValueRead::kFound,
                                   std::string(512, 'x')},
                      KeyValueCase{"BeyondTheBuffer", REG_SZ,
                                   WideBytes(std::wstring(512, L'x'), true), ValueRead::kMissing,
                                   ""},
                      KeyValueCase{"Number",
                                   REG_DWORD,
                                   {reinterpret_cast<const BYTE*>(&kNumber),
                                    reinterpret_cast<const BYTE*>(&kNumber) + sizeof kNumber},
                                   ValueRead::kFound,
                                   "&hBEEF"},
                      KeyValueCase{"OtherTypeKeepsTheResult", REG_EXPAND_SZ,
                                   WideBytes(L"%TEMP%", true), ValueRead::kFound, "before"}),
    [](const auto& test) { return std::string(test.param.name); });

// The key exists but holds only a value of another name; then a subkey that does not exist at all.
TEST(KeyValue, MissingKeyAndMissingValueClearTheResult) {
  testing::RegistryScratchKey scratch;
  const std::wstring data = L"x";
  // Four bytes hold L"x" and its terminator.
  ASSERT_TRUE(scratch.Put(L"Tools", L"Other", REG_SZ, data.c_str(), 4));
  const std::string tools = ToUtf8(scratch.Path() + L"\\Tools");

  std::string result = "before";
  EXPECT_EQ(GetKeyValue(HKEY_CURRENT_USER, tools, "Value", result), ValueRead::kMissing);
  EXPECT_EQ(result, "");
  // Reset so the second call must clear the result on its own.
  result = "before";
  EXPECT_EQ(GetKeyValue(HKEY_CURRENT_USER, tools + "\\Nowhere", "Value", result),
            ValueRead::kMissing);
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace krumel::dialog_tests
