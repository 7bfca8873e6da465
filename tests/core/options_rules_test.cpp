/*
 * Tests OptionsBehaviour, which loads the options dialog from the startup section and writes each
 * click back, and UpdateStartupShortcut, which copies or deletes the start-up shortcut.
 * ControlsLikeTheToolkit sits between the behaviour and its controls: Form_Load sets the controls
 * through it, and it calls back the matching click handler as the toolkit would. The load's effect
 * on the store and on ProgramState therefore includes whatever those handlers write. Load cases
 * compare the whole startup section afterwards, click tests read each key right after its click,
 * and shortcut tests first record file calls for fixed paths and then run on real temporary
 * folders.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/fakes.h"
#include "core/file_system_stubs.h"
#include "platform/portable/std_file_system.h"
#include "settings/memory_store.h"
#include "settings/options_rules.h"

namespace krumel {
namespace {

// The dialog's controls as the toolkit behaves: a check box runs its handler when its state
// changes, an option button when it is selected, and one option per frame is selected.
class ControlsLikeTheToolkit final : public OptionsControls {
 public:
  // Handlers run synchronously inside SetChecked and Select, calling back into this behaviour.
  explicit ControlsLikeTheToolkit(OptionsBehaviour& behaviour) : behaviour_(behaviour) {}

  void SetChecked(OptionsBox box, bool checked) override {
    bool& state = checks[static_cast<int>(box)];
    // Setting a box to the state it already has runs no handler, so a load that leaves a box
    // unticked writes nothing for it.
    if (state == checked) return;
    state = checked;
    switch (box) {
      case OptionsBox::kCheck1:
        behaviour_.Check1_Click(checked);
        break;
      case OptionsBox::kCheck2:
        behaviour_.Check2_Click(checked);
        break;
      case OptionsBox::kCheck4:
        behaviour_.Check4_Click(checked);
        break;
    }
  }

  // Unlike SetChecked, Select always runs the handler, even when that option is already the
  // selected one.
  void Select(OptionsChoice choice) override {
    switch (choice) {
      case OptionsChoice::kOption1:
        // Option1 and Option2 share the alarm frame, and Option3 to Option5 share the mode frame,
        // so each selection replaces its frame's current one.
        alarm = choice;
        behaviour_.Option1_Click(true);
        break;
      case OptionsChoice::kOption2:
        alarm = choice;
        behaviour_.Option2_Click(true);
        break;
      case OptionsChoice::kOption3:
        mode = choice;
        behaviour_.Option3_Click();
        break;
      case OptionsChoice::kOption4:
        mode = choice;
        behaviour_.Option4_Click();
        break;
      case OptionsChoice::kOption5:
        mode = choice;
        behaviour_.Option5_Click();
        break;
    }
  }

  // All unticked when the dialog is created.
  std::array<bool, 3> checks{};  // Check1, Check2, Check4
  // Selected when the dialog is created, without running a handler.
  OptionsChoice alarm = OptionsChoice::kOption1;
  OptionsChoice mode = OptionsChoice::kOption3;

 private:
  OptionsBehaviour& behaviour_;
};

using Values = std::map<std::string, std::string>;

Values StartupValues(const MemoryStore& store) {
  Values values;
  const auto stored = store.Values(kSectionStartup);
  // Copies every key of the section into a sorted map so that a case can compare the whole section
  // at once.
  for (const StoredValue& value : stored.value()) values[value.key] = value.text.value();
  return values;
}

struct LoadCase {
  const char* name;
  Values stored;
  std::array<bool, 3> checks;  // Check1, Check2, Check4 after the load
  OptionsChoice alarm;
  OptionsChoice mode;
  // Keys written by handlers during the load show up here next to the stored ones.
  Values after;  // the whole section after the load
  std::string beep;
  // Expected ProgramState.Modus; "" means the load never set it.
  std::string modus;
};

class OptionsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(OptionsLoad, SetsControlsAndWritesBackWhatItFound) {
  const LoadCase& c = GetParam();
  MemoryStore store;
  for (const auto& [key, text] : c.stored) store.SaveSetting(kSectionStartup, key, text);
  ProgramState state;
  // Both fields start as "stale" so that the test shows whether the load overwrites them.
  state.Beep = "stale";
  state.Modus = "stale";
  int alarm_marks = 0;
  // The callback counts alarm marks, and every load case expects exactly one.
  OptionsBehaviour behaviour(store, state, [&] { ++alarm_marks; });
  ControlsLikeTheToolkit controls(behaviour);

  behaviour.Form_Load(controls);

  EXPECT_EQ(controls.checks, c.checks);
  EXPECT_EQ(controls.alarm, c.alarm);
  EXPECT_EQ(controls.mode, c.mode);
  EXPECT_EQ(StartupValues(store), c.after);
  EXPECT_EQ(state.Beep, c.beep);
  EXPECT_EQ(state.Modus, c.modus);
  EXPECT_EQ(alarm_marks, 1);
}

// The values a first run stores; there is no StartUp key, so autostart stays unticked.
const Values kFirstRun = {{"first", "1"},   {"Lizenz", "Einverstanden"},
                          {"IconIfy", "0"}, {"Beep", "1"},
                          {"DelLog", "0"},  {"Modus", "0"},
                          {"Counter", "0"}};

// Copies the base values and adds or overwrites the given keys.
Values With(Values values, const Values& changes) {
  for (const auto& [key, text] : changes) values[key] = text;
  return values;
}

// A stored Beep other than "1" selects Option2, whose handler writes "0". A Modus other than "0",
// "1" or "2" selects nothing and leaves the creation default kOption3 without writing Modus. Flags
// that are found are written back through their handlers, and texts that match nothing stay as
// stored.
INSTANTIATE_TEST_SUITE_P(
    StoredStates, OptionsLoad,
    ::testing::Values(
        LoadCase{"EmptyStoreOnlyGainsBeepOff",
                 {},
                 {false, false, false},
                 OptionsChoice::kOption2,
                 OptionsChoice::kOption3,
                 {{"Beep", "0"}},
                 "0",
                 ""},
        LoadCase{"FirstRunDefaultsStayAsTheyAre",
                 kFirstRun,
                 {false, false, false},
                 OptionsChoice::kOption1,
                 OptionsChoice::kOption3,
                 kFirstRun,
                 "1",
                 "0"},
        LoadCase{
            "EverythingOn",
            With(kFirstRun, {{"StartUp", "1"}, {"IconIfy", "1"}, {"DelLog", "1"}, {"Modus", "2"}}),
            {true, true, true},
            OptionsChoice::kOption1,
            OptionsChoice::kOption5,
            With(kFirstRun, {{"StartUp", "1"}, {"IconIfy", "1"}, {"DelLog", "1"}, {"Modus", "2"}}),
            "1",
            "2"},
        LoadCase{"ModeOneSelectsTheFourthOption",
                 With(kFirstRun, {{"Modus", "1"}}),
                 {false, false, false},
                 OptionsChoice::kOption1,
                 OptionsChoice::kOption4,
                 With(kFirstRun, {{"Modus", "1"}}),
                 "1",
                 "1"},
        // "IconIfy" is a number: " 1" means 1 and the tick writes the plain "1" back.
        LoadCase{"IconIfyReadAsANumber",
                 With(kFirstRun, {{"IconIfy", " 1"}}),
                 {false, true, false},
                 OptionsChoice::kOption1,
                 OptionsChoice::kOption3,
                 With(kFirstRun, {{"IconIfy", "1"}}),
                 "1",
                 "0"},
        LoadCase{"IconIfyNotANumberStaysUnticked",
                 With(kFirstRun, {{"IconIfy", "ja"}}),
                 {false, false, false},
                 OptionsChoice::kOption1,
                 OptionsChoice::kOption3,
                 With(kFirstRun, {{"IconIfy", "ja"}}),
                 "1",
                 "0"},
        // Flags and modes are compared as texts, exactly.
        LoadCase{
            "UnknownTextsSelectNothingButBeepBecomesOff",
            With(kFirstRun, {{"StartUp", "01"}, {"Beep", "1 "}, {"DelLog", "x"}, {"Modus", "3"}}),
            {false, false, false},
            OptionsChoice::kOption2,
            OptionsChoice::kOption3,
            With(kFirstRun, {{"StartUp", "01"}, {"Beep", "0"}, {"DelLog", "x"}, {"Modus", "3"}}),
            "0",
            "3"},
        LoadCase{"AutostartOffStaysOff",
                 With(kFirstRun, {{"StartUp", "0"}}),
                 {false, false, false},
                 OptionsChoice::kOption1,
                 OptionsChoice::kOption3,
                 With(kFirstRun, {{"StartUp", "0"}}),
                 "1",
                 "0"}),
    [](const auto& test) { return std::string(test.param.name); });

// A stored "StartUp" of "1" ticks Check1, the first entry of checks.
TEST(OptionsLoad, AutostartWrittenAsStartUpIsFoundUnderStartup) {
  MemoryStore store;
  store.SaveSetting(kSectionStartup, "StartUp", "1");
  ProgramState state;
  OptionsBehaviour behaviour(store, state, {});
  ControlsLikeTheToolkit controls(behaviour);
  behaviour.Form_Load(controls);
  EXPECT_TRUE(controls.checks[0]);
}

TEST(OptionsClicks, EachClickIsWrittenAtOnce) {
  MemoryStore store;
  ProgramState state;
  std::vector<std::string> marks_seen;
  // Records state.Beep at each mark, which shows that Beep is already updated when the mark runs.
  OptionsBehaviour behaviour(store, state, [&] { marks_seen.push_back(state.Beep); });
  const auto stored = [&](const char* key) { return store.GetSetting(kSectionStartup, key); };

  // Each box writes "1" or "0" to its own key: Check1 to StartUp, Check2 to IconIfy, Check4 to
  // DelLog.
  behaviour.Check1_Click(true);
  EXPECT_EQ(stored("StartUp"), "1");
  behaviour.Check1_Click(false);
  EXPECT_EQ(stored("StartUp"), "0");
  behaviour.Check2_Click(true);
  EXPECT_EQ(stored("IconIfy"), "1");
  behaviour.Check4_Click(true);
  EXPECT_EQ(stored("DelLog"), "1");
  behaviour.Check4_Click(false);
  EXPECT_EQ(stored("DelLog"), "0");

  behaviour.Option2_Click(true);
  EXPECT_EQ(stored("Beep"), "0");
  behaviour.Option1_Click(true);
  EXPECT_EQ(stored("Beep"), "1");
  // The marks follow `Beep` as it stands after each click.
  EXPECT_EQ(marks_seen, (std::vector<std::string>{"0", "1"}));

  // Options 3, 4 and 5 write Modus "0", "1" and "2" to both the store and ProgramState.
  behaviour.Option4_Click();
  EXPECT_EQ(stored("Modus"), "1");
  EXPECT_EQ(state.Modus, "1");
  behaviour.Option5_Click();
  EXPECT_EQ(stored("Modus"), "2");
  EXPECT_EQ(state.Modus, "2");
  behaviour.Option3_Click();
  EXPECT_EQ(stored("Modus"), "0");
  EXPECT_EQ(state.Modus, "0");
}

TEST(OptionsClicks, AnAlarmOptionThatIsNotSelectedOnlySetsTheMarks) {
  MemoryStore store;
  store.SaveSetting(kSectionStartup, "Beep", "1");
  ProgramState state;
  state.Beep = "1";
  int alarm_marks = 0;
  OptionsBehaviour behaviour(store, state, [&] { ++alarm_marks; });

  // Deselecting an alarm option changes neither the state nor the store, but still runs the mark
  // callback once.
  behaviour.Option2_Click(false);

  EXPECT_EQ(state.Beep, "1");
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Beep"), "1");
  EXPECT_EQ(alarm_marks, 1);
}

// Records what "Speichern" asks of the file system.
class RecordingFiles final : public testing::NoFiles {
 public:
  // Each call is recorded as text and reports kOk, so nothing on disk changes.
  FileStatus WriteWhole(const std::string& path, std::string_view) override {
    return Record("write " + path);
  }
  FileStatus CreateEmpty(const std::string& path) override { return Record("create " + path); }
  FileStatus Delete(const std::string& path) override { return Record("delete " + path); }
  FileStatus Copy(const std::string& from, const std::string& to) override {
    return Record("copy " + from + " " + to);
  }
  // Every path is reported as absent.
  bool Exists(const std::string&) override { return false; }

  std::vector<std::string> calls;

 private:
  FileStatus Record(std::string call) {
    calls.push_back(std::move(call));
    return FileStatus::kOk;
  }
};

struct FolderCase {
  const char* name;
  const char* programs;
  const char* startup;
  bool checked;
  std::vector<std::string> calls;
};

class ShortcutFolders : public ::testing::TestWithParam<FolderCase> {};

// The shortcut path is the folder, a backslash and "Krumel's.lnk". With no start-up folder nothing
// is touched; a copy also needs the programs folder as its source, while a delete does not.
TEST_P(ShortcutFolders, TouchOnlyTheStartupFolderItself) {
  const FolderCase& c = GetParam();
  ProgramState state;
  state.ProgramsPath = c.programs;
  state.StartupPath = c.startup;
  RecordingFiles files;
  UpdateStartupShortcut(files, state, c.checked);
  EXPECT_EQ(files.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShortcutFolders,
    ::testing::Values(
        FolderCase{"TickedCopies",
                   "C:\\P",
                   "C:\\S",
                   true,
                   {"copy C:\\P\\Krumel's.lnk C:\\S\\Krumel's.lnk"}},
        FolderCase{"UntickedDeletes", "C:\\P", "C:\\S", false, {"delete C:\\S\\Krumel's.lnk"}},
        // An unknown folder must never turn into "\Krumel's.lnk" at the root of the drive.
        FolderCase{"TickedNoProgramsFolder", "", "C:\\S", true, {}},
        FolderCase{"TickedNoStartupFolder", "C:\\P", "", true, {}},
        FolderCase{"UntickedNoStartupFolder", "C:\\P", "", false, {}},
        FolderCase{"UntickedNoFolders", "", "", false, {}},
        // Deleting needs only the start-up folder.
        FolderCase{"UntickedNoProgramsFolder", "", "C:\\S", false, {"delete C:\\S\\Krumel's.lnk"}}),
    [](const auto& test) { return std::string(test.param.name); });

class ShortcutFiles : public ::testing::Test {
 protected:
  // The state takes Path() forms joined with backslashes, while the test itself reads and writes
  // through Host().
  ShortcutFiles() {
    std::filesystem::create_directories(root_.Host() / "Programs");
    std::filesystem::create_directories(root_.Host() / "Startup");
    state_.ProgramsPath = root_.Path() + "\\Programs";
    state_.StartupPath = root_.Path() + "\\Startup";
  }
  std::filesystem::path Source() const { return root_.Host() / "Programs" / "Krumel's.lnk"; }
  std::filesystem::path Target() const { return root_.Host() / "Startup" / "Krumel's.lnk"; }
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing::TempFolder root_;
  ProgramState state_;
  StdFileSystem files_;
};

TEST_F(ShortcutFiles, TickedCopiesTheShortcutOverAnOldOne) {
  Write(Source(), "new link");
  // The old target is longer than the new link, so an exact match below shows that no old bytes
  // remain.
  Write(Target(), "old link, longer than the new one");
  UpdateStartupShortcut(files_, state_, true);
  EXPECT_EQ(Read(Target()), "new link");
  EXPECT_EQ(Read(Source()), "new link");
}

// Without a source shortcut the copy creates nothing in the start-up folder.
TEST_F(ShortcutFiles, TickedWithoutASourceMakesNothing) {
  UpdateStartupShortcut(files_, state_, true);
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(ShortcutFiles, UntickedDeletesTheShortcutAndToleratesItsAbsence) {
  Write(Source(), "link");
  Write(Target(), "link");
  UpdateStartupShortcut(files_, state_, false);
  EXPECT_FALSE(std::filesystem::exists(Target()));
  EXPECT_TRUE(std::filesystem::exists(Source()));
  // A second untick, with the shortcut already gone, still leaves no target behind.
  UpdateStartupShortcut(files_, state_, false);
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

}  // namespace
}  // namespace krumel
