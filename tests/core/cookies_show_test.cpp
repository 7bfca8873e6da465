#include <gtest/gtest.h>

#include <string>

#include "cookies_fixture.h"

namespace krumel::testing {
namespace {

struct ShowCase {
  const char* what;
  std::string bytes;
  std::string text;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
  *out << c.what;
}

class CookieView : public CookieStoreTest, public ::testing::WithParamInterface<ShowCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Files, CookieView,
    ::testing::Values(ShowCase{"lf_file_whole", "SID\nA1\nsite.example/\n1536\n*\n",
                               "SID\nA1\nsite.example/\n1536\n*\n"},
                      ShowCase{"crlf_file_last_line", "SID\r\nA1\r\nsite.example/\r\n",
                               "site.example/"},
                      ShowCase{"empty_file", "", ""}),
    CaseName<ShowCase>);

TEST_F(CookieStoreTest, ContentViewReadsNothingWithoutACookieFolder) {
  state.CookiePath.clear();
  selected.InitCookieFiles();
  list.selected = "a.txt";

  selected.ShowSelectedCookie();

  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(files.opened.empty()) << "\\a.txt would be read from the root of the drive";
}

TEST_F(CookieStoreTest, ContentViewShowsNothingWithoutARowOrAReadableFile) {
  AddCookie("locked.txt");
  files.failing_opens.insert(PathOf("locked.txt"));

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

}  // namespace
}  // namespace krumel::testing
