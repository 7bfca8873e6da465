/*
 * Tests Form_Load, the startup sequence of the main window. It calls the MainWindowLoadSteps in a
 * fixed order, reads Beep, Modus and Counter from the settings store into ProgramState, takes
 * LastCheck from the clock and writes the counter text to the status line. The fakes add their
 * names to a shared trace, so the tests can check the order of the calls and what each call saw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/main_window_load.h"
#include "settings/memory_store.h"
#include "core/fakes.h"

namespace krumel {
namespace {

using Trace = std::vector<std::string>;

class TracingClock final : public Clock {
 public:
  explicit TracingClock(Trace& trace) : trace_(trace) {}
  // Adds "now" to the trace, which shows where in the sequence the time is taken.
  Timestamp Now() const override {
    trace_.push_back("now");
    return now;
  }
  Timestamp now{13'000'000'000LL * kTicksPerSecond};

 private:
  Trace& trace_;
};

// Stands in for the units the load calls; each step notes itself and what it saw of the state.
class FakeSteps final : public MainWindowLoadSteps {
 public:
  FakeSteps(ProgramState& state, SettingsStore& store, StatusLine& text2, Trace& trace)
      : state_(state), store_(store), text2_(text2), trace_(trace) {}

  // Sets CookiePath so that the next step's trace entry shows it reads the value after this step.
  void LookUpShellFolders() override {
    trace_.push_back("folders");
    state_.CookiePath = "C:\\Cookies";
  }
  void InitCookieFiles() override { trace_.push_back("init " + state_.CookiePath); }
  void FillCookieList() override { trace_.push_back("fill"); }
  void AddTrayIcon() override { trace_.push_back("tray"); }
  void StartNewCookieCheck() override { trace_.push_back("check"); }
  void StartLogSession() override {
    trace_.push_back("log");
    // LastCheck is recorded before the possible throw, so a failing log still shows what it saw.
    last_check_at_log_start = state_.LastCheck;
    if (log_unreadable) throw std::runtime_error("log file locked");
  }
  void SetAlarmMarks() override { trace_.push_back("marks [" + state_.Beep + "]"); }
  // Like the real sweep: adds to the stored counter and shows it.
  void DeleteUnprotected() override {
    trace_.push_back("sweep");
    if (sweep_fails) throw std::runtime_error("cookie file locked");
    store_.SaveSetting(kSectionStartup, "Counter", "9");
    text2_.SetText("sweep wrote 9");
  }

  bool log_unreadable = false;
  bool sweep_fails = false;
  Timestamp last_check_at_log_start;

 private:
  ProgramState& state_;
  SettingsStore& store_;
  StatusLine& text2_;
  Trace& trace_;
};

class MainWindowLoad : public ::testing::Test {
 protected:
  // Modus "0" does not sweep, and the counter 4 differs from the 9 a sweep writes.
  void SetUp() override {
    store.SaveSetting(kSectionStartup, "Beep", "1");
    store.SaveSetting(kSectionStartup, "Modus", "0");
    store.SaveSetting(kSectionStartup, "Counter", "4");
  }
  void Load() { Form_Load({state, store, clock, steps, text2}); }

  Trace trace;
  ProgramState state;
  MemoryStore store;
  TracingClock clock{trace};
  testing::FakeStatusLine text2;
  // Declared after the members it holds references to, because members are built in the order they
  // are declared.
  FakeSteps steps{state, store, text2, trace};
};

TEST_F(MainWindowLoad, RunsEveryStepInOrder) {
  store.SaveSetting(kSectionStartup, "Modus", "2");
  Load();
  EXPECT_EQ(trace, (Trace{"folders", "init C:\\Cookies", "fill", "tray", "now", "check", "log",
                          "marks [1]", "sweep"}));
  EXPECT_EQ(state.Beep, "1");
  EXPECT_EQ(state.Modus, "2");
  // The counter is read after the sweep, so the status line shows what the sweep added.
  EXPECT_EQ(state.Counter, "9");
  EXPECT_EQ(text2.text, "Bisher gelöschte Cookie's:  9");
}

TEST_F(MainWindowLoad, TakesLastCheckBeforeTheLogStarts) {
  Load();
  EXPECT_EQ(state.LastCheck, clock.now);
  EXPECT_EQ(steps.last_check_at_log_start, clock.now);
}

TEST_F(MainWindowLoad, SweepsOnlyInModeTwo) {
  // Only the exact text "2" sweeps: no trimming, no leading zero and no partial match.
  for (const char* modus : {"0", "1", "", " 2", "2 ", "02", "22"}) {
    trace.clear();
    store.SaveSetting(kSectionStartup, "Modus", modus);
    Load();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "sweep"), 0) << "Modus \"" << modus << '"';
    EXPECT_EQ(text2.text, "Bisher gelöschte Cookie's:  4");
  }
}

TEST_F(MainWindowLoad, AnUnreadableLogStillLeadsToMarksSweepAndStatusLine) {
  steps.log_unreadable = true;
  store.SaveSetting(kSectionStartup, "Modus", "2");
  Load();
  // The first six entries are folders, init, fill, tray, now and check. The log's exception does
  // not stop the later steps or Load.
  EXPECT_EQ(Trace(trace.begin() + 6, trace.end()), (Trace{"log", "marks [1]", "sweep"}));
  EXPECT_EQ(text2.text, "Bisher gelöschte Cookie's:  9");
}

TEST_F(MainWindowLoad, AFailedSweepStillShowsTheStoredCounter) {
  steps.sweep_fails = true;
  store.SaveSetting(kSectionStartup, "Modus", "2");
  Load();
  // The sweep throws before saving, and Load lets no exception out. The counter read afterwards is
  // still the stored 4.
  EXPECT_EQ(trace.back(), "sweep");
  EXPECT_EQ(text2.text, "Bisher gelöschte Cookie's:  4");
}

TEST_F(MainWindowLoad, MissingBeepLeavesTheMarksRuleWithTheEmptyText) {
  store.DeleteSetting(kSectionStartup, "Beep");
  state.Beep = "stale";
  Load();
  // A missing key reads as empty text and overwrites the old value in memory.
  EXPECT_EQ(state.Beep, "");
  EXPECT_NE(std::find(trace.begin(), trace.end(), "marks []"), trace.end());
}

TEST_F(MainWindowLoad, ShowsTheCounterTextAsStored) {
  struct Case {
    const char* stored;  // nullptr: the key is missing
    const char* shown;
  };
  // Modus stays "0", so nothing sweeps and each Load shows exactly what is stored. A missing key
  // shows the label alone, and text that is no number is shown unchanged.
  for (const Case& c :
       {Case{nullptr, "Bisher gelöschte Cookie's:  "}, Case{"0", "Bisher gelöschte Cookie's:  0"},
        Case{"17abc", "Bisher gelöschte Cookie's:  17abc"}}) {
    if (c.stored) {
      store.SaveSetting(kSectionStartup, "Counter", c.stored);
    } else {
      store.DeleteSetting(kSectionStartup, "Counter");
    }
    Load();
    EXPECT_EQ(text2.text, c.shown);
  }
}

}  // namespace
}  // namespace krumel
