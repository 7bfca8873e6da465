/*
 * Tests `ShowSelectedCookie`: for a selected row named after a listed file of the cookie folder,
 * it reads that file and shows its text in one message titled with the file name. The selected
 * name is recorded whenever a row is selected. No message is shown and no file is opened when
 * there is no cookie folder or no selected row, when the file cannot be opened, or when the row
 * name is not a file the folder's listing named.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cookies_fixture.h"

namespace krumel::testing {
namespace {

// `bytes` are written to the file, and `text` is what the message must show.
struct ShowCase {
  const char* what;
  std::string bytes;
  std::string text;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
  *out << c.what;
}

class CookieView : public CookieStoreTest, public ::testing::WithParamInterface<ShowCase> {};

// The name has an "@" and brackets, so it is taken as a listed name, not as a pattern or path.
TEST_P(CookieView, ShowsTheCookieTextUnderTheFileName) {
  AddCookie("user@site.example[1].txt", GetParam().bytes);
  selected.InitCookieFiles();
  list.selected = "user@site.example[1].txt";

  selected.ShowSelectedCookie();

  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, GetParam().text);
  EXPECT_EQ(messages.shown[0].title,
            "Info's \xc3\xbc"
            "ber user@site.example[1].txt");
  EXPECT_EQ(messages.shown[0].style, 64u);
  EXPECT_EQ(state.SelectedName, "user@site.example[1].txt");
}

// An LF file is shown whole. A file with CRLF line ends shows only its last line, without the line
// end. An empty file gives an empty message.
INSTANTIATE_TEST_SUITE_P(
    Files, CookieView,
    ::testing::Values(ShowCase{"lf_file_whole", "SID\nA1\nsite.example/\n1536\n*\n",
                               "SID\nA1\nsite.example/\n1536\n*\n"},
                      ShowCase{"crlf_file_last_line", "SID\r\nA1\r\nsite.example/\r\n",
                               "site.example/"},
                      ShowCase{"empty_file", "", ""}),
    CaseName<ShowCase>);

// With no cookie path, no message is shown and no file is opened.
TEST_F(CookieStoreTest, ContentViewReadsNothingWithoutACookieFolder) {
  state.CookiePath.clear();
  selected.InitCookieFiles();
  list.selected = "a.txt";

  selected.ShowSelectedCookie();

  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(files.opened.empty()) << "\\a.txt would be read from the root of the drive";
}

// With no row selected, the earlier name stays. A row naming a missing or unopenable file is still
// recorded as selected, but shows nothing.
TEST_F(CookieStoreTest, ContentViewShowsNothingWithoutARowOrAReadableFile) {
  AddCookie("locked.txt");
  files.failing_opens.insert(PathOf("locked.txt"));
  selected.InitCookieFiles();

  state.SelectedName = "before.txt";
  list.selected.reset();
  selected.ShowSelectedCookie();
  EXPECT_EQ(state.SelectedName, "before.txt");

  for (const char* name : {"gone.txt", "locked.txt"}) {
    list.selected = name;
    selected.ShowSelectedCookie();
    EXPECT_EQ(state.SelectedName, name);
  }
  EXPECT_TRUE(messages.shown.empty());
}

// A row's name is only ever read as a file of the cookie folder when the folder's listing named
// that file: a browser's row is named after a store's host column, which may hold anything.
struct RowNameCase {
  const char* what;
  std::string row_name;
};

void PrintTo(const RowNameCase& c, std::ostream* out) {
  *out << c.what;
}

class RowNameAsPath : public CookieStoreTest, public ::testing::WithParamInterface<RowNameCase> {};

// The files opened while setting up are cleared, so only opens made by the view count.
TEST_P(RowNameAsPath, IsNoFileOfTheCookieFolder) {
  // The cookie folder "Cookies" with a file and a subfolder, and a file beside it: a path could
  // reach each of them.
  const std::filesystem::path cookies = folder.Host() / "Cookies";
  std::filesystem::create_directories(cookies / "sub");
  std::ofstream(cookies / "listed.txt") << "listed";
  std::ofstream(cookies / "sub" / "inner.txt") << "inner";
  std::ofstream(folder.Host() / "secret.txt") << "secret";
  state.CookiePath = cookies.string();
  selected.InitCookieFiles();
  files.opened.clear();
  list.selected = GetParam().row_name;

  selected.ShowSelectedCookie();

  EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
  EXPECT_TRUE(files.opened.empty()) << files.opened.front();
}

// Each name would reach a file by path rules alone: a parent folder, a subfolder, a device name, a
// listed file in other case or with a stream suffix, a drive path, or the empty name.
INSTANTIATE_TEST_SUITE_P(
    Names, RowNameAsPath,
    ::testing::Values(RowNameCase{"parent_with_backslashes", "..\\secret.txt"},
                      RowNameCase{"parent_with_slashes", "../secret.txt"},
                      RowNameCase{"deeper_parent", "x\\..\\..\\secret.txt"},
                      RowNameCase{"subfolder", "sub\\inner.txt"},
                      RowNameCase{"subfolder_slash", "sub/inner.txt"},
                      RowNameCase{"device", "COM1"},
                      RowNameCase{"device_in_a_host", "www.example.COM1"},
                      RowNameCase{"other_case_of_a_listed_file", "LISTED.txt"},
                      RowNameCase{"listed_file_with_a_stream", "listed.txt:secret"},
                      RowNameCase{"drive_path", "C:\\secret.txt"}, RowNameCase{"empty", ""}),
    CaseName<RowNameCase>);

}  // namespace
}  // namespace krumel::testing
