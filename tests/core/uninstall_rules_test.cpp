/*
 * Tests the uninstall path. RemoveProgramTraces deletes the start-up shortcut and then the
 * settings, and RunUninstall runs that removal before handing over to the control panel and ending
 * the process. ScriptedDelete replaces the file system: it answers every delete with one fixed
 * status and records each path it was asked for. UndeletableStore is a store whose removal fails
 * or throws. The cases show that settings go only when the shortcut is deleted or was not there.
 * They also show that an empty start-up path tries no file, and that the handover steps run in
 * order whatever failed before them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fakes.h"
#include "core/file_system_stubs.h"
#include "platform/portable/std_file_system.h"

#include "settings/memory_store.h"
#include "settings/uninstall_rules.h"

namespace krumel {
namespace {

// A file system whose delete answers as told, recording what it was asked.
class ScriptedDelete final : public testing::NoFiles {
 public:
  explicit ScriptedDelete(FileStatus answer) : answer_(answer) {}
  // The path is recorded before answering, so a test sees each attempted delete even when the
  // answer is a failure.
  FileStatus Delete(const std::string& path) override {
    deleted.push_back(path);
    return answer_;
  }

  std::vector<std::string> deleted;

 private:
  FileStatus answer_;
};

// Values in both sections, so HasApplication shows whether the whole application was removed
// rather than single keys.
MemoryStore StoreWithSettings() {
  MemoryStore store;
  store.SaveSetting(kSectionStartup, "first", "1");
  store.SaveSetting(kSectionStartup, "Counter", "12");
  store.SaveSetting(kSectionCookies, "Items", "2");
  store.SaveSetting(kSectionCookies, "CName1", "user@example.txt");
  return store;
}

struct RemovalCase {
  const char* name;
  const char* startup_path;
  FileStatus shortcut;
  bool settings_deleted;
  std::vector<std::string> deleted;
};

class Removal : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(Removal, SettingsGoOnlyWhenTheShortcutIsGone) {
  const RemovalCase& c = GetParam();
  ScriptedDelete files(c.shortcut);
  MemoryStore store = StoreWithSettings();

  // The result says whether the settings went; the store and the list of deleted paths are checked
  // on their own below.
  EXPECT_EQ(RemoveProgramTraces(files, store, c.startup_path), c.settings_deleted);

  EXPECT_EQ(store.HasApplication(), !c.settings_deleted);
  EXPECT_EQ(files.deleted, c.deleted);
}

// The shortcut path is the start-up folder joined with "Krumel's.lnk". kNotFound counts as gone
// and lets the settings go, while kFailed keeps them.
INSTANTIATE_TEST_SUITE_P(
    Shortcut, Removal,
    ::testing::Values(
        RemovalCase{"Present", "C:\\S", FileStatus::kOk, true, {"C:\\S\\Krumel's.lnk"}},
        RemovalCase{"Missing", "C:\\S", FileStatus::kNotFound, true, {"C:\\S\\Krumel's.lnk"}},
        RemovalCase{
            "CannotBeDeleted", "C:\\S", FileStatus::kFailed, false, {"C:\\S\\Krumel's.lnk"}},
        // An unknown start-up folder: no file is tried, least of all one at the drive's root.
        RemovalCase{"EmptyStartupPath", "", FileStatus::kOk, false, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// A store that cannot be removed keeps its settings and says so.
class UndeletableStore final : public SettingsStore {
 public:
  // Every read gives "1", every save is ignored, and every key delete reports failure.
  std::string GetSetting(std::string_view, std::string_view) const override { return "1"; }
  void SaveSetting(std::string_view, std::string_view, std::string_view) override {}
  bool DeleteSetting(std::string_view, std::string_view) override { return false; }
  // When told to, throws; otherwise it reports that the application could not be removed.
  bool DeleteApplication() override {
    if (throws) throw std::runtime_error("store gone");
    return false;
  }
  std::optional<std::vector<StoredValue>> Values(std::string_view) const override {
    return std::vector<StoredValue>{};
  }
  bool throws = false;
};

// The shortcut is deleted, but the store refuses its removal, so the whole removal reports false.
TEST(Removal, AStoreThatCannotBeDeletedIsReported) {
  ScriptedDelete files(FileStatus::kOk);
  UndeletableStore store;
  EXPECT_FALSE(RemoveProgramTraces(files, store, "C:\\S"));
}

TEST(Removal, RealShortcutIsDeletedWithTheSettings) {
  // Uses the real file system in a temporary folder, so the shortcut's name and the joining of the
  // path are checked against an actual file.
  testing::TempFolder startup;
  const auto shortcut = startup.Host() / "Krumel's.lnk";
  std::ofstream(shortcut) << "link";
  StdFileSystem files;
  MemoryStore store = StoreWithSettings();

  EXPECT_TRUE(RemoveProgramTraces(files, store, startup.Path()));

  EXPECT_FALSE(std::filesystem::exists(shortcut));
  EXPECT_FALSE(store.HasApplication());
}

struct HandoverCase {
  const char* name;
  const char* startup_path;
  FileStatus shortcut;
  bool store_throws;
};

class Handover : public ::testing::TestWithParam<HandoverCase> {};

// The three handover callbacks record, in steps, the order in which they run.
TEST_P(Handover, ControlPanelStartsThenTheProcessEndsWhateverTheRemovalDid) {
  const HandoverCase& c = GetParam();
  ScriptedDelete files(c.shortcut);
  UndeletableStore store;
  store.throws = c.store_throws;
  std::vector<std::string> steps;

  RunUninstall(files, store, c.startup_path,
               {.remove_bridge_registration = [&] { steps.push_back("bridge"); },
                .start_control_panel = [&] { steps.push_back("control panel"); },
                .end_process = [&] { steps.push_back("end"); }});

  // Bridge, control panel and end run in this order even when the shortcut stays, the start-up
  // folder is unknown or the store throws.
  EXPECT_EQ(steps, (std::vector<std::string>{"bridge", "control panel", "end"}));
}

TEST(Handover, ARegistrationThatCannotBeRemovedStillHandsOver) {
  ScriptedDelete files(FileStatus::kOk);
  MemoryStore store = StoreWithSettings();
  std::vector<std::string> steps;
  // A bridge step that throws stops neither the later steps nor the removal of the settings.
  RunUninstall(files, store, "C:\\S",
               {.remove_bridge_registration = [] { throw std::runtime_error("registry gone"); },
                .start_control_panel = [&] { steps.push_back("control panel"); },
                .end_process = [&] { steps.push_back("end"); }});
  EXPECT_EQ(steps, (std::vector<std::string>{"control panel", "end"}));
  EXPECT_FALSE(store.HasApplication());
}

TEST(Handover, AControlPanelThatFailsToStartStillEndsTheProcess) {
  ScriptedDelete files(FileStatus::kOk);
  MemoryStore store = StoreWithSettings();
  bool ended = false;
  // remove_bridge_registration is left empty here and the control panel throws; the process end
  // still runs and the settings are still gone.
  RunUninstall(files, store, "C:\\S",
               {.start_control_panel = [] { throw std::runtime_error("no rundll32"); },
                .end_process = [&] { ended = true; }});
  EXPECT_TRUE(ended);
  EXPECT_FALSE(store.HasApplication());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Handover,
    ::testing::Values(HandoverCase{"Removed", "C:\\S", FileStatus::kOk, false},
                      HandoverCase{"ShortcutStuck", "C:\\S", FileStatus::kFailed, false},
                      HandoverCase{"NoStartupFolder", "", FileStatus::kOk, false},
                      HandoverCase{"StoreThrows", "C:\\S", FileStatus::kNotFound, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace krumel
