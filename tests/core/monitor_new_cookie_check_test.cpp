/*
 * Tests the new-cookie check's timer tick against a real temporary cookie folder. Each test places
 * or removes cookie files with write times relative to the load, calls Timer3_Timer, and then
 * checks the beeps, the log text, LastCheck, the list rows and the files on disk. Load has to run
 * first: it fills the list, sets LastCheck, starts the check and opens the log session whose first
 * line becomes start_line. The fixture's change flag is cleared once the watch reads it, so only
 * AddCookie or RemoveCookie makes the next tick look at the folder. Parameterised suites cover
 * arrivals, Modus values and Beep values.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/new_cookie_check_fixture.h"

namespace krumel {
namespace {

using testing::NewCookieCheckTest;

TEST_F(NewCookieCheckTest, NewCookieIsAnnouncedLoggedAndListed) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  // The clock moves 30 seconds, so AtSecond(10) lies between the load and this tick.
  clock.Advance(30);
  AddCookie("neu.txt", AtSecond(10));

  check.Timer3_Timer();

  EXPECT_EQ(beeper.beeps, 1);
  // The file holds start_line followed by the entry, so the tick wrote the whole buffered session
  // to the log file.
  EXPECT_EQ(log.ReadLogFile(), start_line + Entry("neu.txt", AtSecond(10)));
  EXPECT_EQ(log.Buffer(), "") << "what the file holds is not kept twice";
  EXPECT_EQ(state.LastCheck, clock.Now());
  // The rebuilt rows come back in name order, with the old file first.
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"alt.txt", "neu.txt"}));
  EXPECT_EQ(state.CookieCount, 2u);
}

// With no file added or removed since Load, neither tick lists the folder, logs, beeps or moves
// LastCheck.
TEST_F(NewCookieCheckTest, IdleTickNeitherScansNorTouchesAnything) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  // A rebuild fills the rows from the folder, so this extra row survives only if no rebuild
  // happens.
  CookieRow marker;
  marker.name = "only a rebuild removes this";
  ListView1.rows.push_back(marker);
  const auto rows = ListView1.rows;
  // Resets the count so that the listing done by Load is not counted.
  files.scans = 0;

  check.Timer3_Timer();
  check.Timer3_Timer();

  EXPECT_EQ(files.scans, 0);
  EXPECT_EQ(ListView1.rows, rows);
  EXPECT_EQ(beeper.beeps, 0);
  EXPECT_EQ(Logged(), start_line);
  EXPECT_EQ(state.LastCheck, loaded);
}

// The tick has just read the folder: it shows the new row without listing the folder again.
TEST_F(NewCookieCheckTest, TickWithANewCookieListsTheFolderOnce) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(5));
  // Only listings made by the tick itself are counted from here on.
  files.scans = 0;

  check.Timer3_Timer();

  // One listing serves both to find the new name and to rebuild the rows.
  EXPECT_EQ(files.scans, 1);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"alt.txt", "neu.txt"}));
  EXPECT_EQ(state.CookieCount, 2u);
}

// What is new is decided by name: a file the check has not dealt with is new whatever its date,
// and one it has dealt with is not, whatever happens to its date.
struct ArrivalCase {
  // Printed as the parameter's description by the operator<< below.
  const char* what;
  std::vector<std::pair<std::string, int>> at_load;  // name, date in seconds after the load
  // Names deleted after the load and before the first tick.
  std::vector<std::string> removed;
  std::vector<std::pair<std::string, int>> written;  // after the load; the same name rewrites
  // Expected entries, in log order, which goes by name and not by write order.
  std::vector<std::pair<std::string, int>> logged;
  friend std::ostream& operator<<(std::ostream& out, const ArrivalCase& c) { return out << c.what; }
};

class Arrival : public NewCookieCheckTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, IsLoggedOnceWithItsOwnDate) {
  // Files present at Load are already known to the check, so their dates never make them new.
  for (const auto& [name, second] : GetParam().at_load) AddCookie(name, AtSecond(second));
  Load();
  // With 30 seconds gone, a date of second 30 equals the tick's own time.
  clock.Advance(30);
  for (const auto& name : GetParam().removed) RemoveCookie(name);
  for (const auto& [name, second] : GetParam().written) AddCookie(name, AtSecond(second));

  check.Timer3_Timer();
  // The second tick must add nothing, which shows that each name is logged only once.
  check.Timer3_Timer();

  std::string expected = start_line;
  for (const auto& [name, second] : GetParam().logged) expected += Entry(name, AtSecond(second));
  EXPECT_EQ(Logged(), expected);
  EXPECT_EQ(beeper.beeps, static_cast<int>(GetParam().logged.size()));
  // LastCheck moves to the tick's time only when something was logged; otherwise it keeps the
  // load's time.
  EXPECT_EQ(state.LastCheck, GetParam().logged.empty() ? loaded : clock.Now());
}

// Even a date of second 0 or -3600 is logged with its own date, while "alt.txt" rewritten at
// second 2 is never logged because its name is already known.
INSTANTIATE_TEST_SUITE_P(
    ByName, Arrival,
    ::testing::Values(
        ArrivalCase{"dated after the load", {}, {}, {{"neu.txt", 30}}, {{"neu.txt", 30}}},
        ArrivalCase{"dated exactly at LastCheck", {}, {}, {{"neu.txt", 0}}, {{"neu.txt", 0}}},
        ArrivalCase{
            "copied in with an old date", {}, {}, {{"neu.txt", -3600}}, {{"neu.txt", -3600}}},
        ArrivalCase{
            "two in one tick", {}, {}, {{"b.txt", 4}, {"a.txt", 3}}, {{"a.txt", 3}, {"b.txt", 4}}},
        ArrivalCase{"one deleted and another added at once",
                    {{"a.txt", -100}},
                    {"a.txt"},
                    {{"b.txt", 5}},
                    {{"b.txt", 5}}},
        ArrivalCase{"an old file only changed", {{"alt.txt", -100}}, {}, {{"alt.txt", 2}}, {}},
        ArrivalCase{"a changed old file before a new one",
                    {{"alt.txt", -100}},
                    {},
                    {{"alt.txt", 2}, {"neu.txt", 5}},
                    {{"neu.txt", 5}}},
        ArrivalCase{"only deleted", {{"a.txt", -100}}, {"a.txt"}, {}, {}}));

TEST_F(NewCookieCheckTest, ADeletedFileThatComesBackIsNewAgain) {
  AddCookie("a.txt", AtSecond(-100));
  Load();
  clock.Advance(10);

  // A removal alone announces nothing and does not rebuild the list.
  RemoveCookie("a.txt");
  check.Timer3_Timer();
  EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Logged(), start_line);

  // The same name written again counts as new, so a removal drops the name from what the check
  // knows.
  AddCookie("a.txt", AtSecond(8));
  check.Timer3_Timer();
  // The list is rebuilt to a single "a.txt" row, not a duplicate.
  EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(8)));
}

TEST_F(NewCookieCheckTest, TwoNewCookiesInOneTickAreBothLogged) {
  Load();
  clock.Advance(10);
  AddCookie("b.txt", AtSecond(4));
  AddCookie("a.txt", AtSecond(3));

  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(3)) + Entry("b.txt", AtSecond(4)));
  // Each beep saw the log without its own entry: the first saw only start_line and the second also
  // saw a.txt's entry.
  EXPECT_EQ(beeper.log_at_beep,
            (std::vector<std::string>{start_line, start_line + Entry("a.txt", AtSecond(3))}));
  EXPECT_EQ(state.LastCheck, clock.Now());
}

struct ModeCase {
  // Compared as exact text, so only "1" sweeps.
  std::string modus;
  bool sweeps;
  friend std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
    return out << "Modus " << ::testing::PrintToString(c.modus);
  }
};

class DeletionMode : public NewCookieCheckTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DeletionMode, ModeOneDeletesNewAndOldUnprotectedCookiesAfterLogging) {
  // Protects "schutz.txt" as the first entry of the list whose size is the "Items" value set in
  // the fixture.
  store.SaveSetting(kSectionCookies, "CName1", "schutz.txt");
  state.Modus = GetParam().modus;
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(5));
  AddCookie("schutz.txt", AtSecond(6));

  check.Timer3_Timer();

  // Both new files are logged even when they are swept, so logging comes before deletion.
  EXPECT_EQ(Logged(),
            start_line + Entry("neu.txt", AtSecond(5)) + Entry("schutz.txt", AtSecond(6)));
  EXPECT_TRUE(OnDisk("schutz.txt"));
  if (GetParam().sweeps) {
    EXPECT_FALSE(OnDisk("neu.txt"));
    EXPECT_FALSE(OnDisk("alt.txt"));
    EXPECT_EQ(RowNames(), std::vector<std::string>{"schutz.txt"});
    // "2" counts the deleted neu.txt and alt.txt; the protected file is not counted.
    EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "2");
  } else {
    EXPECT_TRUE(OnDisk("neu.txt"));
    EXPECT_TRUE(OnDisk("alt.txt"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"alt.txt", "neu.txt", "schutz.txt"}));
    // Without a sweep the Counter key is never written and reads as empty.
    EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "");
  }
}

// " 1" with a leading space does not sweep, showing that the match is exact.
INSTANTIATE_TEST_SUITE_P(Modus, DeletionMode,
                         ::testing::Values(ModeCase{"1", true}, ModeCase{"0", false},
                                           ModeCase{"2", false}, ModeCase{"", false},
                                           ModeCase{" 1", false}));

struct BeepCase {
  std::string beep;
  int beeps;
  friend std::ostream& operator<<(std::ostream& out, const BeepCase& c) {
    return out << "Beep " << ::testing::PrintToString(c.beep);
  }
};

class AlarmSetting : public NewCookieCheckTest, public ::testing::WithParamInterface<BeepCase> {};

// Every Beep value logs the entry, but only the exact text "1" sounds a beep.
TEST_P(AlarmSetting, OnlyOneSoundsTheBeepButEveryValueLogs) {
  state.Beep = GetParam().beep;
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(5));

  check.Timer3_Timer();

  EXPECT_EQ(beeper.beeps, GetParam().beeps);
  EXPECT_EQ(Logged(), start_line + Entry("neu.txt", AtSecond(5)));
}

INSTANTIATE_TEST_SUITE_P(Beep, AlarmSetting,
                         ::testing::Values(BeepCase{"1", 1}, BeepCase{"0", 0}, BeepCase{"", 0},
                                           BeepCase{"01", 0}, BeepCase{"1 ", 0},
                                           BeepCase{"ja", 0}));

// b.txt is deleted as it is opened, so it is neither logged nor listed, while a.txt and c.txt are
// still handled.
TEST_F(NewCookieCheckTest, VanishedCookieDoesNotStopTheOthers) {
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  AddCookie("c.txt", AtSecond(5));
  files.vanishing_name = "b.txt";

  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(3)) + Entry("c.txt", AtSecond(5)));
  EXPECT_EQ(beeper.beeps, 2);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "c.txt"}));
}

// a.txt vanishes, b.txt is logged and then swept, and the status line shows kCounterLabel followed
// by the stored counter.
TEST_F(NewCookieCheckTest, VanishedCookieStillLetsTheSweepRun) {
  state.Modus = "1";
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  files.vanishing_name = "a.txt";

  check.Timer3_Timer();

  EXPECT_EQ(Logged(), start_line + Entry("b.txt", AtSecond(4)));
  EXPECT_FALSE(OnDisk("b.txt"));
  EXPECT_TRUE(RowNames().empty());
  EXPECT_EQ(Text2.text, std::string(kCounterLabel) + store.GetSetting(kSectionStartup, "Counter"));
}

// Every log append fails from here on, so entries stay in the buffer that Logged() includes.
TEST_F(NewCookieCheckTest, LogThatCannotBeWrittenDoesNotStopTheTick) {
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  files.fail_write = true;

  check.Timer3_Timer();

  EXPECT_EQ(beeper.beeps, 2);
  EXPECT_EQ(Logged(), start_line + Entry("a.txt", AtSecond(3)) + Entry("b.txt", AtSecond(4)));
  // Nothing reached the log file, yet the beeps, LastCheck and the rows are all updated as usual.
  EXPECT_EQ(log.ReadLogFile(), "");
  EXPECT_EQ(state.LastCheck, clock.Now());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace krumel
