/*
 * Tests the alarm menu. SetAlarmMarks checks "on" for a Beep of exactly "1" and "off" for exactly
 * "0", and leaves the marks alone for any other text. The on and off clicks set Beep in memory and
 * in the store and then set the marks, whatever was there before.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "monitor/alarm.h"
#include "settings/memory_store.h"

namespace krumel {
namespace {

struct Marks {
  bool on = false;
  bool off = false;
  friend bool operator==(const Marks&, const Marks&) = default;
  // Prints the marks with their menu labels in gtest failure messages.
  friend std::ostream& operator<<(std::ostream& out, const Marks& marks) {
    return out << "ein " << marks.on << ", aus " << marks.off;
  }
};

class FakeAlarmMenu final : public AlarmMenu {
 public:
  // Keeps only the last pair set, so a test can see whether SetChecked was called at all by
  // starting from known marks.
  void SetChecked(bool on, bool off) override { marks = {on, off}; }
  Marks marks;
};

struct MarksCase {
  std::string beep;
  Marks before;
  Marks after;
  friend std::ostream& operator<<(std::ostream& out, const MarksCase& c) {
    return out << "Beep \"" << c.beep << "\" from " << c.before;
  }
};

class AlarmMarks : public ::testing::TestWithParam<MarksCase> {};

TEST_P(AlarmMarks, FollowBeep) {
  FakeAlarmMenu menu;
  menu.marks = GetParam().before;
  SetAlarmMarks(GetParam().beep, menu);
  EXPECT_EQ(menu.marks, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AlarmMarks,
    ::testing::Values(
        MarksCase{"1", {false, true}, {true, false}}, MarksCase{"1", {false, false}, {true, false}},
        MarksCase{"0", {true, false}, {false, true}}, MarksCase{"0", {false, false}, {false, true}},
        // Anything but "1" and "0" leaves the marks as they were.
        MarksCase{"", {false, false}, {false, false}}, MarksCase{"", {true, false}, {true, false}},
        MarksCase{"2", {false, true}, {false, true}}, MarksCase{" 1", {false, true}, {false, true}},
        MarksCase{"0 ", {true, false}, {true, false}}));

struct CommandCase {
  const char* name;
  // A click handler taken as a pointer, so one test body covers both the on and the off command.
  void (*click)(ProgramState&, SettingsStore&, AlarmMenu&);
  std::string stored;  // "Beep" in the store and in memory before the click
  std::string beep;
  Marks marks;
  friend std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
    return out << c.name << " with Beep \"" << c.stored << "\"";
  }
};

class AlarmCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AlarmCommand, SetsMemoryStoreAndMarks) {
  ProgramState state;
  MemoryStore store;
  FakeAlarmMenu menu;
  state.Beep = GetParam().stored;
  store.SaveSetting(kSectionStartup, "Beep", GetParam().stored);
  // The marks first match the stored value, as they would after startup.
  SetAlarmMarks(state.Beep, menu);

  GetParam().click(state, store, menu);

  EXPECT_EQ(state.Beep, GetParam().beep);
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Beep"), GetParam().beep);
  EXPECT_EQ(menu.marks, GetParam().marks);
}

// Each click writes its value even when the stored text is odd, empty or already the same.
INSTANTIATE_TEST_SUITE_P(
    Clicks, AlarmCommand,
    ::testing::Values(CommandCase{"ein", mnuon_Click, "0", "1", {true, false}},
                      CommandCase{"ein", mnuon_Click, "", "1", {true, false}},
                      CommandCase{"aus", mnuoff_Click, "1", "0", {false, true}},
                      CommandCase{"aus", mnuoff_Click, "x", "0", {false, true}},
                      CommandCase{"aus", mnuoff_Click, "0", "0", {false, true}}));

TEST(AlarmCommand, AlreadyOnStillWritesTheSetting) {
  // Memory says on while the store was changed behind the program's back: the click writes.
  ProgramState state;
  MemoryStore store;
  FakeAlarmMenu menu;
  state.Beep = "1";
  store.SaveSetting(kSectionStartup, "Beep", "0");
  mnuon_Click(state, store, menu);
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Beep"), "1");
  EXPECT_EQ(menu.marks, (Marks{true, false}));
}

}  // namespace
}  // namespace krumel
