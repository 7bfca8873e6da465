#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/selected.h"
#include "core/fakes.h"
#include "core/file_system_stubs.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "platform/portable/std_file_system.h"
#include "settings/memory_store.h"

namespace krumel {
namespace {

using testing::FakeClock;
using testing::FakeDates;
using testing::FakeListView;
using testing::FakeMessages;
using testing::FakeStatusLine;
using testing::TempFolder;

std::filesystem::file_time_type ToFileTime(Timestamp when) {
  using namespace std::chrono;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  const nanoseconds since_1970((when.ticks - kSecondsFrom1601To1970 * kTicksPerSecond) * 100);
  return time_point_cast<file_clock::duration>(file_clock::from_sys(sys_time(since_1970)));
}

// The real file system, with the folder's change notification in the test's hands (so a test
// says exactly when names changed), a count of folder scans, a file that vanishes at the moment
// it is opened, and log writes that fail on demand.
class TickFiles final : public testing::ForwardingFiles {
 public:
  TickFiles() : ForwardingFiles(real_) {}

  bool names_changed = true;
  int scans = 0;
  std::string vanishing_name;
  bool fail_write = false;

  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override {
    ++scans;
    return real_.ListFileEntries(folder, pattern);
  }
  std::unique_ptr<FolderWatch> WatchFolder(const std::string&) override {
    return std::make_unique<Watch>(names_changed);
  }
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override {
    if (!vanishing_name.empty() && path.ends_with("\\" + vanishing_name)) real_.Delete(path);
    return real_.OpenForReading(path, reader);
  }
  FileStatus Append(const std::string& path, std::string_view bytes) override {
    return fail_write ? FileStatus::kFailed : real_.Append(path, bytes);
  }

 private:
  class Watch final : public FolderWatch {
   public:
    explicit Watch(bool& changed) : changed_(changed) {}
    bool NamesMayHaveChanged() override { return std::exchange(changed_, false); }

   private:
    bool& changed_;
  };

  StdFileSystem real_;
};

// Counts beeps and notes what the log held at each, to show that a beep comes before its entry.
class CountingBeeper final : public Beeper {
 public:
  explicit CountingBeeper(const Log& log) : log_(log) {}
  void SystemBeep() override {
    ++beeps;
    log_at_beep.push_back(log_.Buffer());
  }
  int beeps = 0;
  std::vector<std::string> log_at_beep;

 private:
  const Log& log_;
};

class NewCookieCheckTest : public ::testing::Test {
 protected:
  NewCookieCheckTest() {
    state.CookiePath = cookies.Path();
    state.ProgramFolder = program.Path();
    state.Beep = "1";
    state.Modus = "0";
    store.SaveSetting(kSectionCookies, "Items", "1");
  }

  // What the main window's load does before the first tick.
  void Load() {
    selected.InitCookieFiles();
    selected.FillCookieList();
    state.LastCheck = clock.Now();
    ASSERT_TRUE(log.StartLogSession());
    start_line = log.Buffer();
  }

  // A time relative to the load.
  Timestamp AtSecond(std::int64_t seconds) const {
    return Timestamp{loaded.ticks + seconds * kTicksPerSecond};
  }

  void AddCookie(const std::string& name, Timestamp written) {
    const auto path = cookies.Host() / name;
    std::ofstream(path, std::ios::binary) << "id\n42\n" << name << ".example/\n0\n*\n";
    std::filesystem::last_write_time(path, ToFileTime(written));
    files.names_changed = true;
  }
  void RemoveCookie(const std::string& name) {
    std::filesystem::remove(cookies.Host() / name);
    files.names_changed = true;
  }
  bool OnDisk(const std::string& name) const {
    return std::filesystem::exists(cookies.Host() / name);
  }

  std::string Entry(std::string_view name, Timestamp when) const {
    return std::string(name) + " wurde angelegt am: " + dates.GeneralDate(when) + "\r\n";
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (const CookieRow& row : ListView1.rows) names.push_back(row.name);
    return names;
  }

  TempFolder cookies;
  TempFolder program;
  TickFiles files;
  MemoryStore store;
  FakeClock clock;
  FakeDates dates;
  ProgramState state;
  CookieFiles File1{files};
  CookieFolderSource cookie_folder{files, File1};
  FakeListView ListView1;
  FakeStatusLine Text2;
  FakeMessages messages;
  Selected selected{{state, store, dates, File1, {&cookie_folder}, ListView1, Text2, messages}};
  Log log{{state, store, files, clock, dates}};
  CountingBeeper beeper{log};
  NewCookieCheck check{{state, clock, log, beeper, selected}};
  const Timestamp loaded = clock.Now();
  std::string start_line;
};

TEST_F(NewCookieCheckTest, NewCookieIsAnnouncedLoggedAndListed) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  clock.Advance(30);
  AddCookie("neu.txt", AtSecond(10));

  check.Timer3_Timer();

  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(log.Buffer(), start_line + Entry("neu.txt", AtSecond(10)));
  EXPECT_EQ(log.ReadLogFile(), log.Buffer());
  EXPECT_EQ(state.LastCheck, clock.Now());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"alt.txt", "neu.txt"}));
  EXPECT_EQ(state.CookieCount, 2u);
}

TEST_F(NewCookieCheckTest, IdleTickNeitherScansNorTouchesAnything) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  CookieRow marker;
  marker.name = "only a rebuild removes this";
  ListView1.rows.push_back(marker);
  const auto rows = ListView1.rows;
  files.scans = 0;

  check.Timer3_Timer();
  check.Timer3_Timer();

  EXPECT_EQ(files.scans, 0);
  EXPECT_EQ(ListView1.rows, rows);
  EXPECT_EQ(beeper.beeps, 0);
  EXPECT_EQ(log.Buffer(), start_line);
  EXPECT_EQ(state.LastCheck, loaded);
}

TEST_F(NewCookieCheckTest, OnlyAGrowingCountIsNoticed) {
  AddCookie("a.txt", AtSecond(-100));
  Load();
  clock.Advance(30);

  // Replaced within one tick: the count stays, so the new file goes unnoticed.
  RemoveCookie("a.txt");
  AddCookie("b.txt", AtSecond(5));
  check.Timer3_Timer();
  EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(log.Buffer(), start_line);

  // A falling count does nothing either, and the next growth is measured from it.
  RemoveCookie("b.txt");
  check.Timer3_Timer();
  EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});

  AddCookie("c.txt", AtSecond(20));
  check.Timer3_Timer();
  EXPECT_EQ(RowNames(), std::vector<std::string>{"c.txt"});
  EXPECT_EQ(log.Buffer(), start_line + Entry("c.txt", AtSecond(20)));
  EXPECT_EQ(beeper.beeps, 1);
}

struct DateCase {
  std::int64_t second;  // the new file's date, relative to LastCheck
  bool logged;
  friend std::ostream& operator<<(std::ostream& out, const DateCase& c) {
    return out << "dated " << c.second << " s after LastCheck";
  }
};

class NewCookieDate : public NewCookieCheckTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(NewCookieDate, OnlyFilesChangedAfterLastCheckAreLogged) {
  Load();
  clock.Advance(30);
  AddCookie("neu.txt", AtSecond(GetParam().second));

  check.Timer3_Timer();

  const bool logged = GetParam().logged;
  EXPECT_EQ(log.Buffer(),
            start_line + (logged ? Entry("neu.txt", AtSecond(GetParam().second)) : ""));
  EXPECT_EQ(beeper.beeps, logged ? 1 : 0);
  EXPECT_EQ(state.LastCheck, logged ? clock.Now() : loaded);
  // Counted all the same: the list is rebuilt either way.
  EXPECT_EQ(RowNames(), std::vector<std::string>{"neu.txt"});
}

INSTANTIATE_TEST_SUITE_P(AgainstLastCheck, NewCookieDate,
                         ::testing::Values(DateCase{-3600, false},  // copied in with an old date
                                           DateCase{0, false},      // exactly at LastCheck
                                           DateCase{1, true}, DateCase{30, true}));

TEST_F(NewCookieCheckTest, TwoNewCookiesInOneTickAreBothLogged) {
  Load();
  clock.Advance(10);
  AddCookie("b.txt", AtSecond(4));
  AddCookie("a.txt", AtSecond(3));

  check.Timer3_Timer();

  EXPECT_EQ(log.Buffer(), start_line + Entry("a.txt", AtSecond(3)) + Entry("b.txt", AtSecond(4)));
  EXPECT_EQ(beeper.log_at_beep,
            (std::vector<std::string>{start_line, start_line + Entry("a.txt", AtSecond(3))}));
  EXPECT_EQ(state.LastCheck, clock.Now());
}

TEST_F(NewCookieCheckTest, ChangedOldCookieIsLoggedOnceTheCountGrows) {
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  clock.Advance(10);
  std::filesystem::last_write_time(cookies.Host() / "alt.txt", ToFileTime(AtSecond(2)));
  check.Timer3_Timer();
  EXPECT_EQ(log.Buffer(), start_line);

  AddCookie("neu.txt", AtSecond(5));
  check.Timer3_Timer();
  EXPECT_EQ(log.Buffer(),
            start_line + Entry("alt.txt", AtSecond(2)) + Entry("neu.txt", AtSecond(5)));
}

struct ModeCase {
  std::string modus;
  bool sweeps;
  friend std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
    return out << "Modus " << ::testing::PrintToString(c.modus);
  }
};

class DeletionMode : public NewCookieCheckTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DeletionMode, ModeOneDeletesNewAndOldUnprotectedCookiesAfterLogging) {
  store.SaveSetting(kSectionCookies, "CName1", "schutz.txt");
  state.Modus = GetParam().modus;
  AddCookie("alt.txt", AtSecond(-100));
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(5));
  AddCookie("schutz.txt", AtSecond(6));

  check.Timer3_Timer();

  EXPECT_EQ(log.Buffer(),
            start_line + Entry("neu.txt", AtSecond(5)) + Entry("schutz.txt", AtSecond(6)));
  EXPECT_TRUE(OnDisk("schutz.txt"));
  if (GetParam().sweeps) {
    EXPECT_FALSE(OnDisk("neu.txt"));
    EXPECT_FALSE(OnDisk("alt.txt"));
    EXPECT_EQ(RowNames(), std::vector<std::string>{"schutz.txt"});
    EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "2");
  } else {
    EXPECT_TRUE(OnDisk("neu.txt"));
    EXPECT_TRUE(OnDisk("alt.txt"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"alt.txt", "neu.txt", "schutz.txt"}));
    EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "");
  }
}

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

TEST_P(AlarmSetting, OnlyOneSoundsTheBeepButEveryValueLogs) {
  state.Beep = GetParam().beep;
  Load();
  clock.Advance(10);
  AddCookie("neu.txt", AtSecond(5));

  check.Timer3_Timer();

  EXPECT_EQ(beeper.beeps, GetParam().beeps);
  EXPECT_EQ(log.Buffer(), start_line + Entry("neu.txt", AtSecond(5)));
}

INSTANTIATE_TEST_SUITE_P(Beep, AlarmSetting,
                         ::testing::Values(BeepCase{"1", 1}, BeepCase{"0", 0}, BeepCase{"", 0},
                                           BeepCase{"01", 0}, BeepCase{"1 ", 0},
                                           BeepCase{"ja", 0}));

TEST_F(NewCookieCheckTest, VanishedCookieDoesNotStopTheOthers) {
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  AddCookie("c.txt", AtSecond(5));
  files.vanishing_name = "b.txt";

  check.Timer3_Timer();

  EXPECT_EQ(log.Buffer(), start_line + Entry("a.txt", AtSecond(3)) + Entry("c.txt", AtSecond(5)));
  EXPECT_EQ(beeper.beeps, 2);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "c.txt"}));
}

TEST_F(NewCookieCheckTest, VanishedCookieStillLetsTheSweepRun) {
  state.Modus = "1";
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  files.vanishing_name = "a.txt";

  check.Timer3_Timer();

  EXPECT_EQ(log.Buffer(), start_line + Entry("b.txt", AtSecond(4)));
  EXPECT_FALSE(OnDisk("b.txt"));
  EXPECT_TRUE(RowNames().empty());
  EXPECT_EQ(Text2.text, std::string(kCounterLabel) + store.GetSetting(kSectionStartup, "Counter"));
}

TEST_F(NewCookieCheckTest, LogThatCannotBeWrittenDoesNotStopTheTick) {
  Load();
  clock.Advance(10);
  AddCookie("a.txt", AtSecond(3));
  AddCookie("b.txt", AtSecond(4));
  files.fail_write = true;

  check.Timer3_Timer();

  EXPECT_EQ(beeper.beeps, 2);
  EXPECT_EQ(log.Buffer(), start_line + Entry("a.txt", AtSecond(3)) + Entry("b.txt", AtSecond(4)));
  EXPECT_EQ(log.ReadLogFile(), "");
  EXPECT_EQ(state.LastCheck, clock.Now());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace krumel
