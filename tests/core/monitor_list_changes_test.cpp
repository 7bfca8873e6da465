#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/new_cookie_check_fixture.h"

namespace krumel {
namespace {

// "c100.txt" and so on; built step by step, as g++ 12 warns falsely (-Wrestrict) about a chain
// of string additions at -O2.
std::string CookieName(int number) {
  std::string name = "c";
  name += std::to_string(number);
  name += ".txt";
  return name;
}

// What the tick and the sweep give the list: only the rows that changed, and still exactly what
// a rebuild of the whole list shows.
class ListChangesTest : public testing::NewCookieCheckTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 50; ++i) AddCookie(CookieName(100 + i), AtSecond(-60));
    store.SaveSetting(kSectionCookies, "Items", "1");
    store.SaveSetting(kSectionCookies, "CName1", "c120.txt");
    chrome.Write({{"old.example", AtSecond(-60)}});
    Load();
    ListView1.replacements = 0;
    ListView1.replaced_rows = 0;
  }

  // The rows as a rebuild of the whole list shows them, the list itself left as it is.
  std::vector<CookieRow> RebuiltRows() {
    const std::vector<CookieRow> shown = ListView1.rows;
    selected.RebuildCookieList();
    std::vector<CookieRow> rebuilt = ListView1.rows;
    ListView1.rows = shown;
    return rebuilt;
  }
};

TEST_F(ListChangesTest, ANewCookieIsOneRowForTheList) {
  clock.Advance(5);
  AddCookie("c125b.txt", AtSecond(5));  // sorts into the middle of the folder's rows
  check.Timer3_Timer();

  EXPECT_EQ(ListView1.replacements, 1);
  EXPECT_EQ(ListView1.replaced_rows, 1u);
  EXPECT_EQ(ListView1.rows, RebuiltRows());
  EXPECT_EQ(ListView1.rows.size(), 52u);
}

TEST_F(ListChangesTest, ASweepOfOneNewCookieGivesTheListNoRow) {
  // Everything protected but what arrives.
  store.SaveSetting(kSectionCookies, "Items", "51");
  for (int i = 0; i < 50; ++i) {
    std::string key = "CName";
    key += std::to_string(i + 1);
    store.SaveSetting(kSectionCookies, key, CookieName(100 + i));
  }
  store.SaveSetting(kSectionCookies, "CName51", "Chrome: old.example");
  selected.RebuildCookieList();
  ListView1.replacements = 0;
  state.Modus = "1";
  clock.Advance(5);
  AddCookie("c125b.txt", AtSecond(5));
  check.Timer3_Timer();

  EXPECT_FALSE(OnDisk("c125b.txt"));
  EXPECT_EQ(ListView1.replaced_rows, 0u);
  EXPECT_EQ(ListView1.rows.size(), 51u);
  EXPECT_EQ(ListView1.rows, RebuiltRows());
}

TEST_F(ListChangesTest, ASweepTakesOutWhatWent) {
  state.Modus = "1";
  clock.Advance(5);
  AddCookie("c125b.txt", AtSecond(5));
  check.Timer3_Timer();

  // Every unprotected file and site went; the protected one stays.
  EXPECT_EQ(RowNames(), std::vector<std::string>{"c120.txt"});
  EXPECT_EQ(ListView1.rows, RebuiltRows());
}

TEST_F(ListChangesTest, ChangesAtBothEndsAndAStoreBesideTheFolder) {
  clock.Advance(5);
  RemoveCookie("c100.txt");
  AddCookie("c999.txt", AtSecond(5));
  chrome.Write({{"old.example", AtSecond(-60)}, {"new.example", AtSecond(5)}});
  check.Timer3_Timer();

  EXPECT_EQ(ListView1.rows, RebuiltRows());
  EXPECT_EQ(ListView1.rows.size(), 52u);

  // A tick that finds nothing gives the list nothing.
  const int replacements = ListView1.replacements;
  check.Timer3_Timer();
  EXPECT_EQ(ListView1.replacements, replacements);
}

}  // namespace
}  // namespace krumel
