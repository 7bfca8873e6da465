/*
 * Checks that ReadCookieText gives the last line of a cookie file, split at CR and CR LF but not
 * at a lone LF, and converted to UTF-8. ProviderOf then takes from that text what lies between the
 * start of the line holding the first slash and that slash. A missing file and one that fails to
 * open or read are told apart by ReadCookieFile, while ReadCookieText gives no text for either.
 */
#include <gtest/gtest.h>

#include <string>

#include "cookies/cookie_text.h"
#include "cookies_fixture.h"

namespace krumel::testing {
namespace {

struct TextCase {
  const char* what;
  std::string bytes;     // the file as the browser left it
  std::string text;      // the cookie text, UTF-8
  std::string provider;  // ProviderOf that text
};

// Lets test output name a case by its description rather than by its raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.what;
}

const std::string kNone(kNoProviderInformation);
const std::string kLongHost(200'000, 'h');

class CookieTextRule : public CookieStoreTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CookieTextRule, GivesTheLastLineAndItsProvider) {
  AddCookie("c.txt", GetParam().bytes);
  const auto text = ReadCookieText(files, PathOf("c.txt"));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, GetParam().text);
  EXPECT_EQ(ProviderOf(*text), GetParam().provider);
}

// For example, in "id\r\nads.example/\r\n1536\r\n" the last line is "1536", so the slash on an
// earlier line gives no provider. In binary_bytes the text after the CR becomes UTF-8, and the
// provider is the byte between the LF and the slash.
INSTANTIATE_TEST_SUITE_P(
    Files, CookieTextRule,
    ::testing::Values(
        TextCase{"lf_only_slash_on_third_line", "SID\nA1B2\nwww.example.com/shop/\n1536\n2871\n*\n",
                 "SID\nA1B2\nwww.example.com/shop/\n1536\n2871\n*\n", "www.example.com"},
        TextCase{"crlf_gives_last_line_without_slash", "id\r\nads.example/\r\n1536\r\n", "1536",
                 kNone},
        TextCase{"crlf_last_line_with_slash", "id\r\nv\r\nhost.net/x\r\n", "host.net/x",
                 "host.net"},
        TextCase{"cr_only_line_ends", "one/a\rtwo.org/b", "two.org/b", "two.org"},
        TextCase{"lone_lf_kept_after_last_cr", "a/b\r\nx\ny.net/\n", "x\ny.net/\n", "y.net"},
        TextCase{"no_slash", "SID\nvalue\nno path here\n", "SID\nvalue\nno path here\n", kNone},
        TextCase{"slash_first", "/root\nhost/", "/root\nhost/", ""},
        TextCase{"slash_right_after_lf", "SID\n/path\n", "SID\n/path\n", ""},
        TextCase{"slash_on_first_line", "host.example/x\nnext.example/y\n",
                 "host.example/x\nnext.example/y\n", "host.example"},
        TextCase{"empty_file", "", "", kNone},
        TextCase{"ansi_text_becomes_utf8", "SID\nv\nb\xe4r.de/\n", "SID\nv\nb\xc3\xa4r.de/\n",
                 "b\xc3\xa4r.de"},
        TextCase{"binary_bytes", std::string("\x00\x01\r\xe4\x00\n\x02/\x7f", 9),
                 std::string("\xc3\xa4\x00\n\x02/\x7f", 7), std::string("\x02", 1)},
        TextCase{"line_longer_than_a_read", "SID\nv\n" + kLongHost + "/\n",
                 "SID\nv\n" + kLongHost + "/\n", kLongHost}),
    CaseName<TextCase>);

// A missing file is kNotFound and a failed open or read is kFailed; the text reader returns
// nothing in both cases.
TEST_F(CookieStoreTest, ReadingTellsAMissingFileFromABrokenOne) {
  AddCookie("open.txt");
  AddCookie("read.txt");
  files.failing_opens.insert(PathOf("open.txt"));
  files.failing_reads.insert(PathOf("read.txt"));

  EXPECT_EQ(ReadCookieFile(files, PathOf("gone.txt")).status, FileStatus::kNotFound);
  EXPECT_EQ(ReadCookieFile(files, PathOf("open.txt")).status, FileStatus::kFailed);
  EXPECT_EQ(ReadCookieFile(files, PathOf("read.txt")).status, FileStatus::kFailed);
  EXPECT_FALSE(ReadCookieText(files, PathOf("gone.txt")).has_value());
  EXPECT_FALSE(ReadCookieText(files, PathOf("read.txt")).has_value());
}

}  // namespace
}  // namespace krumel::testing
