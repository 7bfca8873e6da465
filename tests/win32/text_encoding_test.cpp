/*
 * Checks the four text conversions, ToWide, ToUtf8, AnsiToUtf8 and Utf8ToAnsi, against the
 * system's MultiByteToWideChar and WideCharToMultiByte over one set of byte strings. It then pins
 * the ANSI code page and two known conversions.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "platform/ansi_text.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

using namespace std::string_literals;

// The system's own conversions, asked the long way: the length first, then the text.
std::wstring SystemDecode(const std::string& text, UINT code_page) {
  // The first call, given no buffer, returns the number of UTF-16 units needed, and the second
  // fills a string of exactly that size; empty input makes the call return 0, which gives an empty
  // result.
  const int length =
      MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      length);
  return wide;
}

// The same two-call pattern as SystemDecode, in the other direction.
std::string SystemEncode(const std::wstring& wide, UINT code_page) {
  const int length = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

struct EncodingCase {
  const char* what;
  std::string bytes;  // as UTF-8 and, read as ANSI, as the file's bytes
};

void PrintTo(const EncodingCase& encoding_case, std::ostream* out) {
  *out << encoding_case.what;
}

class TextCrossings : public ::testing::TestWithParam<EncodingCase> {};

// Short and long, ASCII or not: each crossing gives what the system's conversion gives.
TEST_P(TextCrossings, GiveWhatTheSystemGives) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(ToWide(bytes), SystemDecode(bytes, CP_UTF8)) << GetParam().what;
  // ToUtf8 is fed the system's decoding rather than ToWide's, so a decoding difference shows only
  // in the ToWide check above.
  const std::wstring wide = SystemDecode(bytes, CP_UTF8);
  EXPECT_EQ(ToUtf8(wide), SystemEncode(wide, CP_UTF8)) << GetParam().what;
  // The same bytes, read as ANSI, go through the system to UTF-16 and on to UTF-8.
  EXPECT_EQ(AnsiToUtf8(bytes), SystemEncode(SystemDecode(bytes, CP_ACP), CP_UTF8))
      << GetParam().what;
  // Utf8ToAnsi takes the bytes as UTF-8, so it must decode them, broken ones included, the way the
  // system does before encoding.
  EXPECT_EQ(Utf8ToAnsi(bytes), SystemEncode(wide, CP_ACP)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextCrossings,
    ::testing::Values(EncodingCase{"empty", ""}, EncodingCase{"ASCII", "user@example[1].txt"},
                      EncodingCase{"control characters", "a\tb\r\n\x01\x7f"s},
                      EncodingCase{"umlauts",
                                   "M\xc3\xbcller Stra\xc3\x9f"
                                   "e"},
                      EncodingCase{"outside the ANSI code page", "\xce\xa9 \xe2\x82\xac"},
                      EncodingCase{"a surrogate pair", "\xf0\x9f\x8d\xaa"},
                      EncodingCase{"broken UTF-8", "a\xc3\x28\xff\xfe"},
                      EncodingCase{"an embedded zero", "a\0b"s},
                      EncodingCase{"long ASCII", std::string(5000, 'x')},
                      EncodingCase{"long, one umlaut at the end",
                                   std::string(300, 'x') + "\xc3\xa4"},
                      EncodingCase{"at the stack buffer's end", std::string(255, 'x') + "\xc3\xa4"},
                      EncodingCase{"long, every third one wide", [] {
                                     // 400 repeats of one three-byte character and two ASCII
                                     // letters: 2000 bytes and 1200 characters, every third one
                                     // non-ASCII.
                                     std::string text;
                                     for (int i = 0; i < 400; ++i)
                                       text +=
                                           "\xe2\x82\xac"
                                           "ab";
                                     return text;
                                   }()}));

TEST(TextCrossings, AnsiIsTheGermanCodePage) {
  // ASSERT stops the test on any other code page, where the expected bytes below would not hold.
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(AnsiToUtf8("M\xfcller \x80"), "M\xc3\xbcller \xe2\x82\xac");
  EXPECT_EQ(Utf8ToAnsi("M\xc3\xbcller \xe2\x82\xac"), "M\xfcller \x80");
}

}  // namespace
}  // namespace krumel
