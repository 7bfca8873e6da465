/*
 * Tests the sweep that waits for a browser: in Modus "1" the tick runs the sweep once WaitingStore
 * reports that its browser has ended. The fixture joins the real Selected, Log and NewCookieCheck
 * to fakes, an empty folder (NoFiles) and WaitingStore. "Chrome: b.example" is protected and the
 * deletion counter starts at 5. Each test sets Modus, flips browser_ended and runs ticks, then
 * checks the sweep count, the counter, the status text and the list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/selected.h"
#include "core/fakes.h"
#include "core/file_system_stubs.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "settings/memory_store.h"

namespace krumel::testing {
namespace {

// A browser's store whose sweep had to wait while the browser ran; the test says when the
// browser has ended.
class WaitingStore final : public CookieSource {
 public:
  void Refresh() override {}
  void RefreshIfChanged() override {}
  const std::vector<SourceRow>& Rows() const override { return rows_; }
  std::uint64_t RowsVersion() const override { return 0; }
  std::vector<RowGroup> Groups() const override {
    return {RowGroup{"Chrome: ", 0, rows_.size(), true}};
  }
  // Removes every row whose name the protected list lacks and reports how many went; with the rows
  // below, a.example goes and b.example stays (deleted = 1). It clears browser_ended, so a later
  // tick finds no sweep waiting, which the last check in the mode-one test relies on.
  SweepResult DeleteUnprotected(const ProtectedList& protected_list) override {
    ++sweeps;
    SweepResult result;
    result.deleted = std::erase_if(
        rows_, [&](const SourceRow& row) { return !protected_list.Contains(row.name); });
    browser_ended = false;
    return result;
  }
  // Tells the tick whether the sweep can run now; the tests turn this on by setting browser_ended.
  bool DeferredSweepPossible() override { return browser_ended; }
  std::optional<std::string> ContentOf(std::string_view) override { return std::nullopt; }

  bool browser_ended = false;
  int sweeps = 0;

 private:
  // The names carry the "Chrome: " prefix that the constructor's protected entry uses, so only
  // b.example is protected.
  std::vector<SourceRow> rows_ = {{"Chrome: a.example", "a.example", std::nullopt},
                                  {"Chrome: b.example", "b.example", std::nullopt}};
};

class DeferredSweep : public ::testing::Test {
 protected:
  // One protected name (Items 1), and Counter 5 so that a sweep shows up as 6. The list is filled
  // here, so the ticks start from both rows.
  DeferredSweep() {
    store.SaveSetting(kSectionCookies, "Items", "1");
    store.SaveSetting(kSectionCookies, "CName1", "Chrome: b.example");
    store.SaveSetting(kSectionStartup, "Counter", "5");
    selected.InitCookieFiles();
    selected.FillCookieList();
  }

  // Moved in: g++ 12 warns falsely (-Wrestrict) about assigning a literal at -O2.
  void SetModus(std::string modus) { state.Modus = std::move(modus); }

  NoFiles files;
  MemoryStore store;
  ProgramState state;
  FakeClock clock;
  FakeDates dates;
  CookieFiles File1{files};
  CookieFolderSource cookie_folder{files, File1};
  WaitingStore browser;
  FakeListView list;
  FakeStatusLine Text2;
  FakeMessages messages;
  Selected selected{SelectedContext{
      state, store, dates, File1, {&cookie_folder, &browser}, list, Text2, messages}};
  Log log{LogContext{state, store, files, clock, dates}};
  struct : Beeper {
    void SystemBeep() override {}
  } beeper;
  // Members are built in the order they are declared, so selected, log and check come after every
  // object they take by reference.
  NewCookieCheck check{NewCookieCheckContext{state, clock, log, beeper, selected}};
};

// The first tick sweeps nothing while the browser runs. After the browser ends, one tick deletes
// a.example: Counter goes from 5 to 6, the status line shows kCounterLabel followed by 6, and the
// list keeps only b.example.
TEST_F(DeferredSweep, InModeOneTheTickSweepsAStoreOnceItsBrowserHasEnded) {
  SetModus("1");
  check.Timer3_Timer();
  EXPECT_EQ(browser.sweeps, 0) << "the browser still runs";

  browser.browser_ended = true;
  check.Timer3_Timer();

  EXPECT_EQ(browser.sweeps, 1);
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "6") << "one unprotected site";
  EXPECT_EQ(Text2.text, std::string(kCounterLabel) + "6");
  ASSERT_EQ(list.rows.size(), 1u) << "the list shows what is left";
  EXPECT_EQ(list.rows[0].name, "Chrome: b.example");

  check.Timer3_Timer();
  EXPECT_EQ(browser.sweeps, 1) << "nothing waits any more";
}

// Even with the browser ended, Modus "0", "2" and empty all leave the store alone: no sweep, and
// Counter stays at 5.
TEST_F(DeferredSweep, OtherModesLeaveItToTheNextSweep) {
  for (const char* modus : {"0", "2", ""}) {
    SetModus(modus);
    browser.browser_ended = true;
    check.Timer3_Timer();
    EXPECT_EQ(browser.sweeps, 0) << "Modus \"" << modus << "\"";
  }
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "5");
}

}  // namespace
}  // namespace krumel::testing
