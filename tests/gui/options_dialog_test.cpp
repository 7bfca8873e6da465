/*
 * Tests the options dialog Form2 over the real registry, whose values under the current user's
 * Krumel Startup key are read back directly, and two scratch folders standing for the startup and
 * program folders. The fixture deletes the program's stored settings before and after each test,
 * builds the dialog on its first Open and shows it again on later ones, and records the alarm
 * setting each time the dialog asks for the menu marks. The tests cover placement and focus order,
 * how stored texts become ticked controls and are written back, the storing of each click, and
 * what saving does to the autostart shortcut.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "settings/first_run_defaults.h"
#include "settings/win32/options_dialog.h"
#include "settings/win32/registry_store.h"
#include "win32/scratch_folder.h"

namespace krumel::dialog_tests {
namespace {

// The stored text of a "Startup" value, or nothing when the value does not exist at all.
std::optional<std::string> StoredValue(const std::wstring& name) {
  // RegistryKey owns the handle that receive() lets RegOpenKeyExW fill, and closes it on every
  // return.
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Krumel\\Startup", 0, KEY_QUERY_VALUE,
                    key.receive()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t text[256] = {};
  // The size is in bytes and stops one character short of the buffer, so the zeroed last character
  // is always left as a terminator; a longer value fails with ERROR_MORE_DATA and reads as
  // missing.
  DWORD size = sizeof(text) - sizeof(wchar_t);
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return ToUtf8(text);
}

class OptionsDialogTest : public ::testing::Test {
 protected:
  OptionsDialogTest() {
    // Each test starts with no stored settings at all, so a missing value really is missing.
    store.DeleteApplication();
    state.StartupPath = startup.Path();
    state.ProgramsPath = programs.Path();
  }
  ~OptionsDialogTest() override {
    // The dialog is destroyed first, so the store is emptied only once the dialog can no longer
    // write into it.
    dialog.reset();
    store.DeleteApplication();
  }

  void Open() {
    // The dialog is made once per test and only shown again on later calls, which is how tests
    // reopen it after saving has unloaded it.
    if (!dialog) {
      dialog = std::make_unique<Form2>(OptionsServices{
          .store = store,
          .state = state,
          .files = files,
          .set_alarm_marks = [this] { alarm_marks.push_back(state.Beep); },
      });
    }
    dialog->Show();
  }

  // The shortcut that saving with autostart copies from the program folder, and its place in the
  // startup folder.
  std::wstring Source() const { return programs.WidePath(L"Krumel's.lnk"); }
  std::wstring Target() const { return startup.WidePath(L"Krumel's.lnk"); }

  RegistryStore store;
  Win32FileSystem files;
  ProgramState state;
  testing::ScratchFolder startup;
  testing::ScratchFolder programs;
  std::vector<std::string> alarm_marks;  // `Beep` each time the marks were set
  std::unique_ptr<Form2> dialog;
};

TEST_F(OptionsDialogTest, WindowControlsTextsAndPositions) {
  Open();
  const HWND window = dialog->hwnd();
  EXPECT_EQ(TextOf(window), "Krumel's Optionen");
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  // A client area of 570 by 159 holds both frames: the second ends at 256 + 305 = 561 across and
  // both at 8 + 145 = 153 down.
  ExpectClientSize(*dialog, 570, 159);
  ExpectCentredOnWorkArea(*dialog);

  // Each entry's last two numbers are width and height, not right and bottom as in the main
  // window's test: Check1's 17 lies above its top of 32, so it can only be a height.
  const Placed expected[] = {
      {dialog->Frame1, "Optionen", 8, 8, 241, 145},
      {dialog->Check1, "Bei jedem Start von Windows aktivieren", 16, 32, 217, 17},
      {dialog->Check2, "Minimiert in Taskleiste starten", 16, 56, 201, 17},
      {dialog->Check4, "Log-Datei bei Programmstart löschen", 16, 80, 209, 17},
      {dialog->Option1, "Warnton bei neuem Cookie", 16, 104, 209, 17},
      {dialog->Option2, "Kein Warnton bei neuem Cookie", 16, 128, 225, 17},
      {dialog->Frame2, "Verhalten", 256, 8, 305, 145},
      {dialog->Option3, "Cookies nur manuell löschen", 264, 32, 225, 17},
      {dialog->Option4, "Alle Cookies sofort löschen, nur gesicherte Firmen werden zugelassen", 264,
       56, 273, 25},
      {dialog->Option5, "Cookies  beim nächsten Programmstart löschen", 264, 88, 281, 17},
      {dialog->Command1, "Speichern", 336, 120, 145, 17},
  };
  for (const Placed& placed : expected) ExpectPlaced(*dialog, placed);
}

TEST_F(OptionsDialogTest, FocusStartsAtTheAutostartBoxAndFollowsTheFixedOrder) {
  Open();
  EXPECT_EQ(GetFocus(), dialog->Check1.hwnd());
  const std::vector<HWND> order = {
      dialog->Check1.hwnd(),  dialog->Check2.hwnd(),  dialog->Option1.hwnd(),
      dialog->Option2.hwnd(), dialog->Option4.hwnd(), dialog->Option5.hwnd(),
      dialog->Check4.hwnd(),  dialog->Option3.hwnd(), dialog->Command1.hwnd()};
  // The focus order is the order of the controls among the form's children. (Only the selected
  // option of a group is a tab stop at a time, as everywhere in Windows.)
  std::vector<HWND> walked;
  // Children are walked in their z-order, which is the order the focus takes through them.
  for (HWND child = GetWindow(dialog->hwnd(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    // Group boxes take no focus, so they are left out of the walked order.
    if (type != BS_GROUPBOX) walked.push_back(child);
  }
  EXPECT_EQ(walked, order);
}

struct LoadCase {
  const char* name;
  std::map<std::wstring, std::string> stored;
  bool check1, check2, check4;
  int alarm_option;  // 1 or 2
  // Traced through the cases: Modus "1" selects Option4, "2" Option5, and "0", a missing value or
  // an unknown text all leave Option3 selected.
  int mode_option;   // 3, 4 or 5
  // Values after the load; nullopt: the value does not exist.
  std::map<std::wstring, std::optional<std::string>> after;
  std::string beep, modus;
};

class OptionsDialogLoad : public OptionsDialogTest,
                          public ::testing::WithParamInterface<LoadCase> {};

TEST_P(OptionsDialogLoad, ShowsAndWritesBackTheStoredState) {
  const LoadCase& c = GetParam();
  // Values are stored before the dialog is opened, because showing it is what reads them.
  for (const auto& [key, text] : c.stored) store.SaveSetting(kSectionStartup, ToUtf8(key), text);

  Open();

  EXPECT_EQ(IsChecked(dialog->Check1), c.check1);
  EXPECT_EQ(IsChecked(dialog->Check2), c.check2);
  EXPECT_EQ(IsChecked(dialog->Check4), c.check4);
  EXPECT_EQ(IsChecked(dialog->Option1), c.alarm_option == 1);
  EXPECT_EQ(IsChecked(dialog->Option2), c.alarm_option == 2);
  EXPECT_EQ(IsChecked(dialog->Option3), c.mode_option == 3);
  EXPECT_EQ(IsChecked(dialog->Option4), c.mode_option == 4);
  EXPECT_EQ(IsChecked(dialog->Option5), c.mode_option == 5);
  // Checks both that values are written back and that values missing before the load stay missing,
  // as StartUp and IconIfy do in the first case.
  for (const auto& [key, text] : c.after) EXPECT_EQ(StoredValue(key), text) << ToUtf8(key);
  EXPECT_EQ(state.Beep, c.beep);
  EXPECT_EQ(state.Modus, c.modus);
  // The load selects one alarm option once; the options selected when the dialog is created
  // run no handler. The menu marks follow the alarm setting that the load ends with.
  EXPECT_EQ(alarm_marks, std::vector<std::string>{c.beep});
}

// A missing Beep and an unknown one such as "2" both end with Option2 and a stored "0", while
// unknown texts of the other values stay stored as they were; the last argument names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    StoredStates, OptionsDialogLoad,
    ::testing::Values(
        LoadCase{"BeepMissingBecomesOff",
                 {{L"Modus", "0"}},
                 false,
                 false,
                 false,
                 2,
                 3,
                 {{L"Beep", "0"}, {L"StartUp", std::nullopt}, {L"IconIfy", std::nullopt}},
                 "0",
                 "0"},
        LoadCase{"ModusMissingSelectsNothingAndWritesNothing",
                 {{L"Beep", "1"}},
                 false,
                 false,
                 false,
                 1,
                 3,
                 {{L"Modus", std::nullopt}, {L"Beep", "1"}},
                 "1",
                 ""},
        LoadCase{"AutostartWrittenAsStartUp",
                 {{L"StartUp", "1"}, {L"Beep", "1"}, {L"Modus", "1"}},
                 true,
                 false,
                 false,
                 1,
                 4,
                 {{L"StartUp", "1"}, {L"Modus", "1"}},
                 "1",
                 "1"},
        LoadCase{"IconIfyOne",
                 {{L"IconIfy", "1"}, {L"Beep", "0"}, {L"DelLog", "1"}, {L"Modus", "2"}},
                 false,
                 true,
                 true,
                 2,
                 5,
                 {{L"IconIfy", "1"}, {L"DelLog", "1"}, {L"Beep", "0"}, {L"Modus", "2"}},
                 "0",
                 "2"},
        LoadCase{"UnknownTextsLeaveTheControlsAlone",
                 {{L"StartUp", "ja"},
                  {L"IconIfy", "x"},
                  {L"Beep", "2"},
                  {L"DelLog", "01"},
                  {L"Modus", "9"}},
                 false,
                 false,
                 false,
                 2,
                 3,
                 {{L"StartUp", "ja"},
                  {L"IconIfy", "x"},
                  {L"Beep", "0"},
                  {L"DelLog", "01"},
                  {L"Modus", "9"}},
                 "0",
                 "9"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(OptionsDialogTest, EveryClickIsStoredAtOnce) {
  // Starts from the first-run values so that each click has a known value to change.
  WriteFirstRunDefaults(store);
  Open();

  Click(dialog->Check1);
  EXPECT_EQ(StoredValue(L"StartUp"), "1");
  // A second click on the box unticks it again and stores "0" at once.
  Click(dialog->Check1);
  EXPECT_EQ(StoredValue(L"StartUp"), "0");
  Click(dialog->Check2);
  EXPECT_EQ(StoredValue(L"IconIfy"), "1");
  Click(dialog->Check4);
  EXPECT_EQ(StoredValue(L"DelLog"), "1");

  Click(dialog->Option2);
  EXPECT_EQ(StoredValue(L"Beep"), "0");
  EXPECT_EQ(state.Beep, "0");
  EXPECT_EQ(alarm_marks.back(), "0");
  EXPECT_FALSE(IsChecked(dialog->Option1));
  // Selecting one alarm option unselects the other, and each selection stores Beep and sets the
  // marks again.
  Click(dialog->Option1);
  EXPECT_EQ(StoredValue(L"Beep"), "1");
  EXPECT_EQ(alarm_marks.back(), "1");

  // A mode chosen and the dialog closed with its close box, without "Speichern".
  Click(dialog->Option4);
  EXPECT_EQ(StoredValue(L"Modus"), "1");
  Click(dialog->Option5);
  EXPECT_TRUE(IsChecked(dialog->Option5));
  EXPECT_FALSE(IsChecked(dialog->Option4));
  // The close box reaches the dialog as the system command a click on it sends.
  SendMessageW(dialog->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(dialog->IsLoaded());
  // Option5 is stored as Modus "2" even though the dialog was closed without "Speichern".
  EXPECT_EQ(StoredValue(L"Modus"), "2");
  EXPECT_EQ(state.Modus, "2");
  // The close box leaves the shortcut alone although autostart was ticked on the way.
  EXPECT_FALSE(FileExists(Target()));
}

TEST_F(OptionsDialogTest, SaveWithAutostartCopiesTheShortcutOverAnOldOne) {
  ASSERT_TRUE(testing::PutFile(Source(), "shortcut bytes"));
  // The old shortcut is longer than the new one, so any of its bytes left after the copy would
  // show at the end of the target.
  ASSERT_TRUE(testing::PutFile(Target(), "an older shortcut, longer than the new one"));
  MessageBoxWatcher messages;
  Open();
  Click(dialog->Check1);
  Click(dialog->Command1);

  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_EQ(testing::FileContent(Target()), "shortcut bytes");
  EXPECT_EQ(testing::FileContent(Source()), "shortcut bytes");
  EXPECT_TRUE(messages.Seen().empty());
}

TEST_F(OptionsDialogTest, SaveWithAutostartButNoSourceClosesQuietly) {
  MessageBoxWatcher messages;
  Open();
  Click(dialog->Check1);
  Click(dialog->Command1);

  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_FALSE(FileExists(Target()));
  EXPECT_TRUE(messages.Seen().empty());
  // The autostart choice is stored even though no shortcut could be copied, and reopening the
  // dialog shows it ticked again.
  EXPECT_EQ(StoredValue(L"StartUp"), "1");
  Open();
  EXPECT_TRUE(IsChecked(dialog->Check1));
}

TEST_F(OptionsDialogTest, SaveWithoutAutostartDeletesTheShortcut) {
  store.SaveSetting(kSectionStartup, "StartUp", "1");
  ASSERT_TRUE(testing::PutFile(Target(), "shortcut bytes"));
  MessageBoxWatcher messages;
  Open();
  // The stored "1" is what ticks the box on opening.
  ASSERT_TRUE(IsChecked(dialog->Check1));
  Click(dialog->Check1);
  Click(dialog->Command1);

  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_FALSE(FileExists(Target()));
  EXPECT_EQ(StoredValue(L"StartUp"), "0");

  // Again with nothing left to delete.
  Open();
  // The box is still unticked from the stored "0", so this save deletes a shortcut that no longer
  // exists.
  Click(dialog->Command1);
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_TRUE(messages.Seen().empty());
}

// An unknown folder must not turn into "\Krumel's.lnk" at the root of the current drive or a
// name in the current folder.
TEST_F(OptionsDialogTest, SaveWithAnUnknownFolderTouchesNoFile) {
  ASSERT_TRUE(testing::PutFile(Source(), "shortcut bytes"));
  const std::wstring root_shortcut = L"\\Krumel's.lnk";
  ASSERT_FALSE(FileExists(root_shortcut));
  MessageBoxWatcher messages;

  // With no startup folder the save must not build a path from the empty folder and the shortcut's
  // name.
  state.StartupPath.clear();
  Open();
  Click(dialog->Check1);
  Click(dialog->Command1);
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_FALSE(FileExists(root_shortcut));
  EXPECT_FALSE(FileExists(L"Krumel's.lnk"));

  state.StartupPath = startup.Path();
  state.ProgramsPath.clear();
  Open();
  // Still ticked from the StartUp "1" that the first half's click stored.
  ASSERT_TRUE(IsChecked(dialog->Check1));
  Click(dialog->Command1);
  EXPECT_FALSE(dialog->IsLoaded());
  // With no program folder there is nothing to copy, so no shortcut appears in the startup folder.
  EXPECT_FALSE(FileExists(Target()));
  EXPECT_TRUE(messages.Seen().empty());
}

}  // namespace
}  // namespace krumel::dialog_tests
