/*
 * Tests when a cookie that appears after the program has loaded gets logged and beeped for. Each
 * test puts cookie files and browser-store rows in place, calls Load, moves the fake clock on and
 * adds cookies. It then runs ticks (Timer3_Timer) and user commands on selected in a chosen order.
 * The checks look at the log text (start_line plus one Entry per cookie), the beep count, the
 * files left on disk and the list's rows. In Modus "1" a tick also sweeps what arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/new_cookie_check_fixture.h"

// Every cookie that arrives is announced once, whatever read it first: the tick, or a rebuild for
// a user's command, a sweep or the tick's own rebuild.

namespace krumel {
namespace {

using testing::FakeStore;
using testing::NewCookieCheckTest;

class Arrivals : public NewCookieCheckTest {
 protected:
  // Builds the expected log line for a browser-store site by putting FakeStore::kPrefix in front
  // of the site name, the way the store's rows are named. For example, "spaet.example" becomes
  // kPrefix + "spaet.example".
  std::string ChromeEntry(std::string_view site, Timestamp when) const {
    return Entry(std::string(FakeStore::kPrefix) + std::string(site), when);
  }
};

// What the main window does for a command right after a cookie arrived, before the next tick.
enum class Command { kProtect, kUnprotect, kRebuildWithNoRowSelected };

struct CommandCase {
  Command command;
  std::string modus;
  // Names each case in gtest's output; the names array is indexed by the enum's value, so it must
  // stay in the same order as Command's enumerators.
  friend std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
    const char* names[] = {"protect", "unprotect", "rebuild with no row selected"};
    return out << names[static_cast<int>(c.command)] << ", Modus " << c.modus;
  }
};

class ArrivalBeforeACommand : public Arrivals, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ArrivalBeforeACommand, IsStillAnnouncedAndInModeOneSwept) {
  store.SaveSetting(kSectionCookies, "CName1", "geschuetzt.txt");
  AddCookie("alt.txt", AtSecond(-100));
  AddCookie("geschuetzt.txt", AtSecond(-100));
  state.Modus = GetParam().modus;
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(9));

  switch (GetParam().command) {
    case Command::kProtect:
      ListView1.selected = "alt.txt";
      selected.ProtectSelected();
      break;
    case Command::kUnprotect:
      ListView1.selected = "geschuetzt.txt";
      selected.UnprotectSelected();
      break;
    case Command::kRebuildWithNoRowSelected:
      ListView1.selected = std::nullopt;
      selected.RebuildCookieList();
      break;
  }
  // A rebuild lists the new cookie; protect and unprotect change one row and list nothing.
  ASSERT_EQ(ListView1.rows.size(),
            GetParam().command == Command::kRebuildWithNoRowSelected ? 3u : 2u);
  // The rebuild case has already listed neu.txt by this point, so this tick must not treat it as
  // already known.
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("neu.txt", AtSecond(9)));
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(OnDisk("neu.txt"), GetParam().modus != "1");
  const std::vector<std::string> shown = RowNames();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "neu.txt"), GetParam().modus == "1" ? 0 : 1)
      << "the list shows the new cookie, or its sweep";
}

INSTANTIATE_TEST_SUITE_P(UserCommands, ArrivalBeforeACommand,
                         ::testing::Values(CommandCase{Command::kProtect, "0"},
                                           CommandCase{Command::kProtect, "1"},
                                           CommandCase{Command::kUnprotect, "0"},
                                           CommandCase{Command::kUnprotect, "1"},
                                           CommandCase{Command::kRebuildWithNoRowSelected, "0"},
                                           CommandCase{Command::kRebuildWithNoRowSelected, "1"}));

// The hook adds neu.txt while the sweep is deleting, so the sweep's own listing holds it before
// any tick has seen it. Counter "1" shows that the sweep counted only alt.txt.
TEST_F(Arrivals, OneThatArrivesDuringASweepByHandIsAnnouncedAtTheNextTick) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  clock.Advance(10);
  files.after_next_delete = [&] { AddCookie("neu.txt", AtSecond(9)); };

  selected.DeleteUnprotected();
  ASSERT_FALSE(OnDisk("alt.txt"));
  ASSERT_EQ(RowNames(), std::vector<std::string>{"neu.txt"});
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("neu.txt", AtSecond(9)));
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "1");
}

// The rebuild lists neu.txt and the sweep deletes it, both before any tick. The tick that follows
// must still log it once and beep once, even though the file is gone.
TEST_F(Arrivals, ASweepByHandAnnouncesWhatARebuildListedBeforeItDeletesIt) {
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(9));
  selected.RebuildCookieList();

  selected.DeleteUnprotected();
  check.Timer3_Timer();

  EXPECT_FALSE(OnDisk("neu.txt"));
  EXPECT_EQ(Logged(), start_line + Entry("neu.txt", AtSecond(9)));
  EXPECT_EQ(beeper.beeps, 1);
}

// The first tick at second 14 logs neu.txt. The store then reaches the disk at second 16 holding a
// cookie made at 12, earlier than that tick. It must still be logged, with date 12 and not 16, so
// the second tick beeps a second time (2 beeps).
TEST_F(Arrivals, AStoreThatReachesTheDiskLateIsAnnouncedWithItsOwnDate) {
  Load();
  clock.Advance(14);
  AddCookie("neu.txt", AtSecond(14));
  check.Timer3_Timer();

  // The browser made the site's cookie at second 12 and writes its store only now.
  clock.Advance(2);
  chrome.Write({{"spaet.example", AtSecond(12)}});
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("neu.txt", AtSecond(14)) +
                          ChromeEntry("spaet.example", AtSecond(12)));
  EXPECT_EQ(beeper.beeps, 2);
}

// b.txt is written right after the tick's listing and dated second 10, the same as the tick's
// time. The first tick therefore logs and shows only a.txt, and the second tick adds b.txt with
// date 10.
TEST_F(Arrivals, AFileWrittenRightAfterTheTicksListingIsAnnouncedAtTheNextTick) {
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(10));
  // Written after the tick has listed the folder, dated before the tick moves LastCheck.
  files.after_next_listing = [&] { AddCookie("b.txt", clock.Now()); };

  check.Timer3_Timer();
  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(10)));
  // The tick shows what its one listing found; the folder's watch tells the next tick.
  EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});

  check.Timer3_Timer();
  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(10)) + Entry("b.txt", AtSecond(10)));
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// Five rounds of ticks, protect, rebuild, unprotect and a folder flagged as changed, moving one
// second per round. All of them together must log neu.txt and neu.example just once each: 2
// entries and 2 beeps.
TEST_F(Arrivals, NothingIsAnnouncedTwiceOverTicksRebuildsAndCommands) {
  AddCookie("alt.txt", AtSecond(-100));
  chrome.Write({{"alt.example", AtSecond(-100)}});
  Load();
  clock.Advance(5);
  AddCookie("neu.txt", AtSecond(5));
  chrome.Write({{"alt.example", AtSecond(-100)}, {"neu.example", AtSecond(4)}});

  for (int round = 0; round < 5; ++round) {
    check.Timer3_Timer();
    ListView1.selected = "neu.txt";
    selected.ProtectSelected();
    selected.RebuildCookieList();
    check.Timer3_Timer();
    selected.UnprotectSelected();
    files.names_changed = true;
    check.Timer3_Timer();
    clock.Advance(1);
  }

  EXPECT_EQ(Logged(),
            start_line + Entry("neu.txt", AtSecond(5)) + ChromeEntry("neu.example", AtSecond(4)));
  EXPECT_EQ(beeper.beeps, 2);
}

// b.txt is dated second 0, the load time itself, and a.example is in the store already. No tick,
// rebuild or folder change may log anything beyond start_line.
TEST_F(Arrivals, RowsPresentAtTheStartAreNeverAnnounced) {
  AddCookie("a.txt", AtSecond(-5));
  AddCookie("b.txt", AtSecond(0));
  chrome.Write({{"a.example", AtSecond(-5)}});
  Load();
  clock.Advance(30);

  check.Timer3_Timer();
  selected.RebuildCookieList();
  files.names_changed = true;
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line);
  EXPECT_EQ(beeper.beeps, 0);
}

// While chrome.held is set, the first tick reads no rows from the store. Once it can be read, only
// nachher.example (second 5, after the load at 0) is logged. vorher.example is older than the
// start, so it is only listed, which gives the 2 rows.
TEST_F(Arrivals, AStoreFirstReadAfterTheStartAnnouncesOnlyCookiesMadeSince) {
  chrome.held = true;
  chrome.Write({{"vorher.example", AtSecond(-50)}, {"nachher.example", AtSecond(5)}});
  Load();
  clock.Advance(10);
  check.Timer3_Timer();
  EXPECT_TRUE(chrome.Rows().empty());

  // The browser has ended: its store can be read at last.
  chrome.held = false;
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + ChromeEntry("nachher.example", AtSecond(5)));
  EXPECT_EQ(ListView1.rows.size(), 2u);
}

// The sweep by hand empties the store and deletes alt.txt. Both come back under their old names at
// second 9, and the tick must log both as new even though alt.txt was listed at the load.
TEST_F(Arrivals, ASweptSiteThatSetsItsCookieAgainIsNewAgainEvenBeforeTheNextTick) {
  AddCookie("alt.txt", AtSecond(-100));
  chrome.Write({{"wieder.example", AtSecond(-100)}});
  Load();
  clock.Advance(10);

  selected.DeleteUnprotected();
  ASSERT_TRUE(chrome.Rows().empty());
  // Both come back before the next tick.
  chrome.Write({{"wieder.example", AtSecond(9)}});
  AddCookie("alt.txt", AtSecond(9));
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("alt.txt", AtSecond(9)) +
                          ChromeEntry("wieder.example", AtSecond(9)));
}

// In Modus "1" the tick sweeps wieder.example, and the store is empty again. When the site writes
// it again at second 10, it is logged a second time. Counter "2" counts the two sweeps of one site
// each.
TEST_F(Arrivals, ModeOneSweepsWhatArrivedAndAnnouncesItAgainWhenItComesBack) {
  state.Modus = "1";
  Load();
  clock.Advance(10);
  chrome.Write({{"wieder.example", AtSecond(9)}});
  check.Timer3_Timer();
  EXPECT_TRUE(chrome.Rows().empty());

  clock.Advance(1);
  chrome.Write({{"wieder.example", AtSecond(10)}});
  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + ChromeEntry("wieder.example", AtSecond(9)) +
                          ChromeEntry("wieder.example", AtSecond(10)));
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "2");
}

// fail_next makes the beeper throw in the first tick before anything reaches the log. The next
// tick must log both files in date order (3, then 4) and list both.
TEST_F(Arrivals, ATickThatFailsHalfwayLeavesTheRestToTheNextTick) {
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  beeper.fail_next = true;

  EXPECT_THROW(check.Timer3_Timer(), std::runtime_error);
  EXPECT_EQ(Logged(), start_line);

  check.Timer3_Timer();
  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(3)) + Entry("b.txt", AtSecond(4)));
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace krumel
