/*
 * Tests the uninstall confirmation dialog against the real registry and real scratch folders. The
 * fixture seeds first-run defaults, a StartUp setting and a cookie name, points the program state
 * at two scratch folders, and clears a test-only tree of host keys. Command2 deletes the startup
 * shortcut when the startup folder is known, and deletes the settings only if that did not fail.
 * It also removes the host keys and manifests that point into the program folder, then calls the
 * control-panel step and the end step in that order. Command1 unloads the dialog and changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/win32/win32_file_system.h"
#include "settings/first_run_defaults.h"
#include "settings/win32/host_key_registry.h"
#include "settings/win32/registry_store.h"
#include "settings/win32/uninstall_dialog.h"
#include "win32/scratch_folder.h"

namespace krumel::dialog_tests {
namespace {

// True only when the application's key under HKEY_CURRENT_USER opens for query; a missing key or
// any other failure gives false. The opened key is closed again.
bool ApplicationKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Krumel", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

class UninstallDialogTest : public ::testing::Test {
 protected:
  // Starts every test from the same state: application key deleted, defaults and two settings
  // written, paths set to scratch folders, and host keys removed. Leftovers from an earlier run
  // cannot change a result.
  UninstallDialogTest() {
    store.DeleteApplication();
    WriteFirstRunDefaults(store);
    store.SaveSetting(kSectionStartup, "StartUp", "1");
    store.SaveSetting(kSectionCookies, "CName1", "user@example.txt");
    state.StartupPath = startup.Path();
    state.ProgramFolder = program.Path();
    DeleteHostKeys();
  }
  // The dialog is destroyed first, then the application key and the host keys are deleted so
  // nothing remains for the next test.
  ~UninstallDialogTest() override {
    dialog.reset();
    store.DeleteApplication();
    DeleteHostKeys();
  }

  // RegDeleteTreeW empties the root and RegDeleteKeyW removes the root itself. Both results are
  // ignored, so an absent key is fine.
  static void DeleteHostKeys() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kHostKeysRoot);
    RegDeleteKeyW(HKEY_CURRENT_USER, kHostKeysRoot);
  }
  // A browser's key below the test's own stand-in for "Software".
  static std::wstring HostKey(const wchar_t* below_software) {
    // For example, L"A\\B" gives the test root followed by "\\A\\B".
    return std::wstring(kHostKeysRoot) + L"\\" + below_software;
  }
  // Creates the key if needed and sets its unnamed default value. The size counts the terminating
  // null in bytes; a 10-character value gives 22.
  static void SetDefault(const std::wstring& key, const std::wstring& value) {
    HKEY opened = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                    nullptr);
    RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
  }
  static bool KeyExists(const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(opened);
    return true;
  }

  // The same path is given to host_keys in narrow form, so the dialog reads and deletes exactly
  // the keys the tests write.
  static constexpr const wchar_t* kHostKeysRoot = L"Software\\KrumelGuiTests\\UninstallHosts";

  // The services let the dialog use the test's store, file system, state and host keys. The
  // control-panel and end steps are replaced by callbacks that append to steps, so their order can
  // be checked.
  void Open() {
    dialog = std::make_unique<Form4>(UninstallServices{
        .store = store,
        .files = files,
        .state = state,
        .host_keys = host_keys,
        .start_control_panel = [this] { steps.push_back("control panel"); },
        .end_program = [this] { steps.push_back("end"); },
    });
    dialog->Show();
  }

  // Where the dialog looks for the shortcut: the scratch startup folder.
  std::wstring Shortcut() const { return startup.WidePath(L"Krumel's.lnk"); }

  RegistryStore store;
  Win32FileSystem files;
  ProgramState state;
  // Must name the same path as kHostKeysRoot.
  UserHostKeys host_keys{"Software\\KrumelGuiTests\\UninstallHosts"};
  testing::ScratchFolder startup;
  testing::ScratchFolder program;
  std::vector<std::string> steps;
  std::unique_ptr<Form4> dialog;
};

// Checks the caption and a frame without minimise, maximise or resizing. Also checks a 307 by 85
// client area centred on the work area, and the centred label and two buttons in their places.
TEST_F(UninstallDialogTest, WindowControlsTextsAndPositions) {
  Open();
  const HWND window = dialog->hwnd();
  EXPECT_EQ(TextOf(window), "Vazudor de-installieren?");
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  ExpectClientSize(*dialog, 307, 85);
  ExpectCentredOnWorkArea(*dialog);

  EXPECT_NE(GetWindowLongW(dialog->Label1.hwnd(), GWL_STYLE) & SS_CENTER, 0);
  const Placed expected[] = {
      {dialog->Label1, "Sie sind dabei Krumel's zu de-installieren.", 16, 8, 281, 25},
      {dialog->Command1, "Abbrechen", 8, 48, 137, 25},
      {dialog->Command2, "Weiter", 160, 48, 137, 25},
  };
  for (const Placed& placed : expected) ExpectPlaced(*dialog, placed);
}

// One Continue case: whether the shortcut exists beforehand, whether the startup path is known,
// and whether the settings are expected to be gone afterwards.
struct ContinueCase {
  const char* name;
  bool shortcut_present;
  bool startup_known;
  bool settings_deleted;
};

class UninstallContinue : public UninstallDialogTest,
                          public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(UninstallContinue, RemovesWhatItMayThenHandsOverAndEnds) {
  const ContinueCase& c = GetParam();
  if (c.shortcut_present) {
    ASSERT_TRUE(testing::PutFile(Shortcut(), "shortcut bytes"));
  }
  // An empty StartupPath makes the startup folder unknown.
  if (!c.startup_known) state.StartupPath.clear();
  // Records any message box shown; none is expected in any case.
  MessageBoxWatcher messages;
  Open();

  Click(dialog->Command2);

  // Without a known start-up folder the shortcut is not even tried.
  EXPECT_EQ(FileExists(Shortcut()), c.shortcut_present && !c.startup_known);
  // The settings go only when the case says so. When they stay, two sample values show the key is
  // intact.
  EXPECT_EQ(ApplicationKeyExists(), !c.settings_deleted);
  if (!c.settings_deleted) {
    EXPECT_EQ(store.GetSetting(kSectionStartup, "first"), "1");
    EXPECT_EQ(store.GetSetting(kSectionCookies, "CName1"), "user@example.txt");
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"control panel", "end"}));
  EXPECT_TRUE(messages.Seen().empty());
}

// Present deletes the shortcut and the settings. Missing has no shortcut to delete and still
// deletes the settings. NoStartupFolder leaves the shortcut and keeps the settings. The lambda
// turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Shortcut, UninstallContinue,
                         ::testing::Values(ContinueCase{"Present", true, true, true},
                                           ContinueCase{"Missing", false, true, true},
                                           ContinueCase{"NoStartupFolder", true, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// A read-only shortcut survives deletion, so the settings are expected to stay, yet both steps
// still run in order.
TEST_F(UninstallDialogTest, ContinueKeepsTheSettingsWhenTheShortcutCannotBeDeleted) {
  ASSERT_TRUE(testing::PutFile(Shortcut(), "shortcut bytes"));
  ASSERT_TRUE(SetFileAttributesW(Shortcut().c_str(), FILE_ATTRIBUTE_READONLY));
  Open();

  Click(dialog->Command2);

  EXPECT_TRUE(FileExists(Shortcut()));
  EXPECT_TRUE(ApplicationKeyExists());
  EXPECT_EQ(steps, (std::vector<std::string>{"control panel", "end"}));
}

// Two browser keys point at manifests in the program folder and a third points elsewhere. The
// first two and their manifests are expected gone, while the third key and the bridge executable
// stay.
TEST_F(UninstallDialogTest, ContinueTakesTheBridgesKeysAndManifestsButNoOtherProgramsKey) {
  const std::wstring chrome = HostKey(L"Google\\Chrome\\NativeMessagingHosts\\de.krumel.bridge");
  const std::wstring firefox = HostKey(L"Mozilla\\NativeMessagingHosts\\de.krumel.bridge");
  const std::wstring edge = HostKey(L"Microsoft\\Edge\\NativeMessagingHosts\\de.krumel.bridge");
  SetDefault(chrome, program.WidePath(L"de.krumel.bridge.chromium.json"));
  SetDefault(firefox, program.WidePath(L"de.krumel.bridge.firefox.json"));
  SetDefault(edge, L"C:\\Other\\host.json");
  ASSERT_TRUE(testing::PutFile(program.WidePath(L"de.krumel.bridge.chromium.json"), "{}"));
  ASSERT_TRUE(testing::PutFile(program.WidePath(L"de.krumel.bridge.firefox.json"), "{}"));
  ASSERT_TRUE(testing::PutFile(program.WidePath(L"KrumelBridge.exe"), "MZ"));
  Open();

  Click(dialog->Command2);

  EXPECT_FALSE(KeyExists(chrome));
  EXPECT_FALSE(KeyExists(firefox));
  EXPECT_TRUE(KeyExists(edge));
  EXPECT_FALSE(FileExists(program.WidePath(L"de.krumel.bridge.chromium.json")));
  EXPECT_FALSE(FileExists(program.WidePath(L"de.krumel.bridge.firefox.json")));
  // The program's files are the control panel's to remove.
  EXPECT_TRUE(FileExists(program.WidePath(L"KrumelBridge.exe")));
  EXPECT_EQ(steps, (std::vector<std::string>{"control panel", "end"}));
}

TEST_F(UninstallDialogTest, CancelChangesNothing) {
  ASSERT_TRUE(testing::PutFile(Shortcut(), "shortcut bytes"));
  Open();

  // Command1 is the cancel button: the dialog is expected to unload with no step run.
  Click(dialog->Command1);

  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_TRUE(FileExists(Shortcut()));
  // Both startup values still read "1", so no setting was touched.
  EXPECT_EQ(store.GetSetting(kSectionStartup, "first"), "1");
  EXPECT_EQ(store.GetSetting(kSectionStartup, "StartUp"), "1");
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace krumel::dialog_tests
