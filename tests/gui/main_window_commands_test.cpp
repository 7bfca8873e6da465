/*
 * Tests of the main window against a temporary cookie folder and the settings store. They drive it
 * through menu commands, button clicks, list-view messages and tray messages. They check the rows,
 * the caption, the status line, stored settings and files on disk, and what the fixture's
 * recorders caught: played sounds, opened links, end calls and beeps. Files and settings are put
 * in place before Start, because loading happens there. Later changes show up only on timer ticks,
 * which the tests wait for with PumpUntil. Two parameterized suites cover the stored Beep and
 * IconIfy values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "main_window_fixture.h"
#include "platform/win32/wide_text.h"
#include "settings/main_window_rules.h"

namespace krumel::main_window_tests {
namespace {

using MainWindowStart = MainWindowTest;
using MainWindowCommands = MainWindowTest;

// The listed site drops the trailing slash and any path after it, so "shop.example/kasse" becomes
// "shop.example" and "werbung.example/" becomes "werbung.example". The ad cookie uses LF line
// ends; the shop cookie uses CRLF and has no newline at the end.
const char kAdCookie[] = "id\n4711\nwerbung.example/\n1024\n*\n";
const char kShopCookie[] = "a\r\nb\r\nshop.example/kasse";

// Dates a file ten seconds ahead, as a cookie that a browser writes after the load.
void DateAheadOfNow(const std::filesystem::path& path) {
  FILETIME later;
  GetSystemTimeAsFileTime(&later);
  // FILETIME is split into two 32-bit halves. They are joined into one 64-bit tick count so that
  // adding ten seconds carries from the low half into the high one.
  ULARGE_INTEGER ticks{{later.dwLowDateTime, later.dwHighDateTime}};
  ticks.QuadPart += 10 * kTicksPerSecond;
  later = {ticks.LowPart, ticks.HighPart};
  // Write-attribute access is enough for SetFileTime. Only the last-write time is set; creation
  // and access times are passed as null and stay unchanged.
  const HANDLE file =
      CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &later);
  CloseHandle(file);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes, with no newline translation, so the CRLF pairs in the log
  // are compared as written.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appended piece by piece: g++ 12 warns wrongly about `"c" + std::to_string(i)`.
std::string NumberedName(int i) {
  std::string name = "c";
  name += std::to_string(i);
  name += "@x.txt";
  return name;
}

// menu is the position of a top-level menu and entry the position inside its submenu. The result
// is whether that entry carries a check mark. The alarm tests use menu 0, where entry 1 follows
// "mnuon" and entry 2 follows "mnuoff".
bool Checked(HWND window, int menu, int entry) {
  return (GetMenuState(GetSubMenu(GetMenu(window), menu), static_cast<UINT>(entry), MF_BYPOSITION) &
          MF_CHECKED) != 0;
}

// Only three rows appear. The hidden system file is listed, but "keine.log" is not. The rows come
// out sorted by name (anna, bert, carl) even though bert was written first.
TEST_F(MainWindowStart, FillsTheListFromTheCookieFolder) {
  AddCookieFile("bert@shop.txt", kShopCookie);
  AddCookieFile("anna@werbung.txt", kAdCookie);
  AddCookieFile("carl@versteckt.txt", "x\nversteckt.example/\n");
  SetFileAttributesW(CookieFile("carl@versteckt.txt").c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  AddCookieFile("keine.log", "x\nnicht.example/\n");
  // ProtectAndUnprotectTheSelectedRow shows that protecting one name stores it as CName2 and sets
  // Items to "2". These two settings therefore give the state that one protection leaves, and bert
  // is loaded as protected.
  store.SaveSetting(kSectionCookies, "CName2", "bert@shop.txt");
  store.SaveSetting(kSectionCookies, "Items", "2");
  Start();

  auto date = [&](const char* name) {
    return dates.GeneralDate(*files.LastWriteTime(CookieFile(name).string()));
  };
  ASSERT_EQ(RowCount(), 3);
  EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"anna@werbung.txt", "werbung.example", "Aktiv",
                                                   "0", date("anna@werbung.txt")}));
  EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"bert@shop.txt", "shop.example", "Gesichert",
                                                   "1", date("bert@shop.txt")}));
  EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"carl@versteckt.txt", "versteckt.example",
                                                   "Aktiv", "0", date("carl@versteckt.txt")}));
  // Image 1 (active) and 2 (protected) are the list's first and second image.
  EXPECT_EQ(RowImage(0), 0);
  EXPECT_EQ(RowImage(1), 1);
  EXPECT_EQ(RowImage(2), 0);
  // The number after the label is the stored Counter, which the first-run defaults set to "0".
  EXPECT_EQ(Window().Text2.Text(), "Bisher gelöschte Cookie's:  0");
}

TEST_F(MainWindowStart, CaptionShowsTheCountFromTheFirstTick) {
  for (int i = 0; i < 12; ++i) AddCookieFile(NumberedName(i), "x.example/");
  Start();
  // Right after Start the caption has no count; the count only appears on the first tick. With
  // twelve files it reads "12 Cookies".
  EXPECT_EQ(WindowText(Handle()), "Krumel's");
  ASSERT_TRUE(PumpUntil([&] { return WindowText(Handle()) != "Krumel's"; }));
  EXPECT_EQ(WindowText(Handle()), "Krumel's      12 Cookies sind derzeit vorhanden");

  // The caption follows a change of the list within a second.
  for (int i = 0; i < 12; ++i) std::filesystem::remove(CookieFile(NumberedName(i)));
  // "mnurestore" shows the window again. Then Command3, the delete-all button, rebuilds the list,
  // which is now empty, and the caption must follow to the zero-count text.
  ClickMenu("mnurestore");
  SendMessageW(Window().Command3.hwnd(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return WindowText(Handle()) == MainWindowCaption(0); }));
}

// beep is the stored Beep value; on and off are the marks expected on the alarm on and off menu
// entries.
struct AlarmCase {
  const char* beep;  // nullptr: missing
  bool on;
  bool off;
};

// Gives gtest a readable form of the case for its failure messages.
void PrintTo(const AlarmCase& c, std::ostream* out) {
  *out << "Beep " << (c.beep ? c.beep : "missing");
}

class MainWindowAlarmMarks : public MainWindowTest,
                             public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(MainWindowAlarmMarks, FollowTheStoredAlarm) {
  if (GetParam().beep) {
    store.SaveSetting(kSectionStartup, "Beep", GetParam().beep);
  } else {
    store.DeleteSetting(kSectionStartup, "Beep");
  }
  Start();
  EXPECT_EQ(Checked(Handle(), 0, 1), GetParam().on);
  EXPECT_EQ(Checked(Handle(), 0, 2), GetParam().off);
}

// "1" checks only the on entry and "0" only the off entry. A missing value, or any other text such
// as "ja", checks neither.
INSTANTIATE_TEST_SUITE_P(Beep, MainWindowAlarmMarks,
                         ::testing::Values(AlarmCase{"1", true, false}, AlarmCase{"0", false, true},
                                           AlarmCase{nullptr, false, false},
                                           AlarmCase{"ja", false, false}),
                         [](const auto& param_info) {
                           // The suffixes become Beep_1, Beep_0, BeepMissing and Beep_ja.
                           return param_info.param.beep
                                      ? "Beep_" + std::string(param_info.param.beep)
                                      : std::string("BeepMissing");
                         });

// Each alarm entry writes its value straight into the store and moves the check mark to itself.
TEST_F(MainWindowCommands, AlarmEntriesStoreTheAlarmAndMoveTheMarks) {
  Start();
  ClickMenu("mnuoff");
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Beep"), "0");
  EXPECT_FALSE(Checked(Handle(), 0, 1));
  EXPECT_TRUE(Checked(Handle(), 0, 2));
  ClickMenu("mnuon");
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Beep"), "1");
  EXPECT_TRUE(Checked(Handle(), 0, 1));
  EXPECT_FALSE(Checked(Handle(), 0, 2));
}

// Mode 2 deletes every unprotected cookie during Start. anna and dora go, bert stays because he is
// protected, and the stored counter 5 plus 2 deletions gives 7. The new count is both shown and
// written back.
TEST_F(MainWindowStart, ModeTwoSweepsBeforeTheWindowShows) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  AddCookieFile("bert@shop.txt", kShopCookie);
  AddCookieFile("dora@bank.txt", "bank.example/");
  store.SaveSetting(kSectionCookies, "CName2", "bert@shop.txt");
  store.SaveSetting(kSectionCookies, "Items", "2");
  store.SaveSetting(kSectionStartup, "Modus", "2");
  store.SaveSetting(kSectionStartup, "Counter", "5");
  Start();
  EXPECT_FALSE(std::filesystem::exists(CookieFile("anna@werbung.txt")));
  EXPECT_FALSE(std::filesystem::exists(CookieFile("dora@bank.txt")));
  EXPECT_TRUE(std::filesystem::exists(CookieFile("bert@shop.txt")));
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(RowTexts(0)[0], "bert@shop.txt");
  EXPECT_EQ(Window().Text2.Text(), "Bisher gelöschte Cookie's:  7");
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "7");
}

TEST_F(MainWindowStart, UnreadableLogStillLeadsToMarksSweepAndStatusLine) {
  std::ofstream(LogFile(), std::ios::binary) << "alt\r\n";
  // Held open without sharing, as another program may hold it.
  const HANDLE locked = CreateFileW(LogFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  AddCookieFile("anna@werbung.txt", kAdCookie);
  store.SaveSetting(kSectionStartup, "Modus", "2");
  store.SaveSetting(kSectionStartup, "Counter", "3");
  // The log is released only after Start has finished. Every start step then ran while the file
  // could not be read.
  Start();
  CloseHandle(locked);

  EXPECT_TRUE(Window().IsVisible());
  // The log's old lines are not read at the start: a held log keeps them, and this run's start
  // line waits for its first entry.
  EXPECT_EQ(owner->CookieLog().Buffer().rfind("Log gestartet am: ", 0), 0u);
  // The locked file keeps its old line, and nothing of this run is written to it yet.
  EXPECT_EQ(ReadFile(LogFile()), "alt\r\n");
  EXPECT_TRUE(Checked(Handle(), 0, 1));
  EXPECT_FALSE(std::filesystem::exists(CookieFile("anna@werbung.txt")));
  // The stored counter 3 plus the one swept cookie gives 4.
  EXPECT_EQ(Window().Text2.Text(), "Bisher gelöschte Cookie's:  4");

  // Once the log is free, the next new cookie adds to its old lines instead of replacing them.
  AddCookieFile("bert@shop.txt", kShopCookie);
  DateAheadOfNow(CookieFile("bert@shop.txt"));
  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 1; }));
  const std::string log = ReadFile(LogFile());
  // The file must begin with the old line followed directly by this run's start line, which shows
  // that it was appended to.
  EXPECT_EQ(log.rfind("alt\r\nLog gestartet am: ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nbert@shop.txt wurde angelegt am: "), std::string::npos) << log;
}

// Mode 1 deletes nothing at Start. With no Counter stored, the status line is the label with its
// two spaces and no number.
TEST_F(MainWindowStart, OtherModesLeaveTheCookiesAndAMissingCounterShowsTheLabelAlone) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  store.SaveSetting(kSectionStartup, "Modus", "1");
  store.DeleteSetting(kSectionStartup, "Counter");
  Start();
  EXPECT_TRUE(std::filesystem::exists(CookieFile("anna@werbung.txt")));
  EXPECT_EQ(RowCount(), 1);
  EXPECT_EQ(Window().Text2.Text(), "Bisher gelöschte Cookie's:  ");
}

// stored is the IconIfy text put into the store; hidden is whether the window should end up
// hidden.
struct IconIfyCase {
  const char* stored;
  bool hidden;
};

void PrintTo(const IconIfyCase& c, std::ostream* out) {
  *out << "IconIfy \"" << c.stored << '"';
}

class MainWindowStartInTray : public MainWindowTest,
                              public ::testing::WithParamInterface<IconIfyCase> {};

// The window is always visible right after Start. Once Timer2 has stopped, the window is hidden
// only for the value "1". Timer1 and Timer3 keep running in every case.
TEST_P(MainWindowStartInTray, HidesHalfASecondAfterTheStartOnlyForOne) {
  store.SaveSetting(kSectionStartup, "IconIfy", GetParam().stored);
  Start();
  EXPECT_TRUE(IsWindowVisible(Handle()));
  ASSERT_TRUE(PumpUntil([&] { return !Window().Timer2.IsEnabled(); }));
  EXPECT_EQ(!IsWindowVisible(Handle()), GetParam().hidden);
  EXPECT_TRUE(Window().Timer1.IsEnabled());
  EXPECT_TRUE(Window().Timer3.IsEnabled());
}

// Only "1" hides the window; "0", the empty text and "nein" leave it shown.
INSTANTIATE_TEST_SUITE_P(IconIfy, MainWindowStartInTray,
                         ::testing::Values(IconIfyCase{"1", true}, IconIfyCase{"0", false},
                                           IconIfyCase{"", false}, IconIfyCase{"nein", false}),
                         [](const ::testing::TestParamInfo<IconIfyCase>& param_info) {
                           // The cases are named Case0 to Case3 by their position in the value
                           // list.
                           std::string name = "Case";
                           name += std::to_string(param_info.index);
                           return name;
                         });

// The first-run defaults store IconIfy as "0". A window that Command1 hid before Timer2 fires must
// not be shown again when that timer ends.
TEST_F(MainWindowCommands, HidingBeforeTheStartInTrayFallsDueStaysHidden) {
  Start();
  SendMessageW(Window().Command1.hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(Handle()));
  ASSERT_TRUE(PumpUntil([&] { return !Window().Timer2.IsEnabled(); }));
  EXPECT_FALSE(IsWindowVisible(Handle()));
}

// Hiding only makes the window invisible: it stays loaded and its caption keeps updating. The
// window can come back through "mnurestore" or through a double click on the tray icon.
TEST_F(MainWindowCommands, HideAndShowKeepTheWindowAndItsTimers) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  Start();
  ClickMenu("mnuhide");
  EXPECT_FALSE(IsWindowVisible(Handle()));
  EXPECT_TRUE(Window().IsLoaded());
  // The caption keeps following the count while hidden.
  ASSERT_TRUE(PumpUntil([&] { return WindowText(Handle()) == MainWindowCaption(1); }));
  ClickMenu("mnurestore");
  EXPECT_TRUE(IsWindowVisible(Handle()));
  EXPECT_EQ(RowCount(), 1);
  SendMessageW(Window().Command1.hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(Handle()));
  SendTrayMessage(WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(Handle()));
}

// Command3 plays del.wav from the program folder and then deletes every unprotected cookie. The
// protected bert stays, and the counter goes from 0 to 1.
TEST_F(MainWindowCommands, DeleteAllPlaysTheSoundThenSweeps) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  AddCookieFile("bert@shop.txt", kShopCookie);
  store.SaveSetting(kSectionCookies, "CName2", "bert@shop.txt");
  store.SaveSetting(kSectionCookies, "Items", "2");
  Start();
  SendMessageW(Window().Command3.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(played, std::vector<std::string>{program.Path() + "\\del.wav"});
  EXPECT_FALSE(std::filesystem::exists(CookieFile("anna@werbung.txt")));
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(RowTexts(0)[0], "bert@shop.txt");
  EXPECT_EQ(Window().Text2.Text(), "Bisher gelöschte Cookie's:  1");
}

// With no row selected, Items keeps its first-run default "1" and the list keeps its single row.
// The file added after Start appears only on the next tick.
TEST_F(MainWindowCommands, ProtectWithoutSelectionStoresNothingAndListsNothing) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  Start();
  AddCookieFile("bert@shop.txt", kShopCookie);
  SendMessageW(Window().Command4.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(store.GetSetting(kSectionCookies, "Items"), "1");
  EXPECT_EQ(RowCount(), 1) << "protect changes rows of the selected name only";
  // The next tick shows the new file.
  EXPECT_TRUE(PumpUntil([&] { return RowCount() == 2; }));
}

// Row 1 is bert, because the rows are sorted by name. Command4 stores the selected name as CName2
// and marks the row as protected. Command5 clears CName2 to an empty text and returns the row to
// "Aktiv" with image 0.
TEST_F(MainWindowCommands, ProtectAndUnprotectTheSelectedRow) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  AddCookieFile("bert@shop.txt", kShopCookie);
  Start();
  SelectRow(1);
  SendMessageW(Window().Command4.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(store.GetSetting(kSectionCookies, "CName2"), "bert@shop.txt");
  EXPECT_EQ(store.GetSetting(kSectionCookies, "Items"), "2");
  EXPECT_EQ(RowTexts(1)[2], "Gesichert");
  EXPECT_EQ(RowImage(1), 1);

  SelectRow(1);
  SendMessageW(Window().Command5.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(store.GetSetting(kSectionCookies, "CName2"), "");
  EXPECT_EQ(RowTexts(1)[2], "Aktiv");
  EXPECT_EQ(RowImage(1), 0);
}

// A character key with no row selected shows no box. Once a row is selected, both a double click
// on it and any character key open an info box about the selected cookie.
TEST_F(MainWindowCommands, DoubleClickAndCharacterKeysShowTheSelectedCookie) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  Start();
  const HWND list = Window().ListView1.hwnd();
  MessageBoxCloser closer;

  // Nothing selected: nothing to show.
  SendMessageW(list, WM_CHAR, 'a', 0);
  EXPECT_TRUE(closer.Seen().empty());

  SelectRow(0);
  // For LVM_GETITEMRECT the left field carries the requested part on input; LVIR_LABEL asks for
  // the rectangle of the label.
  RECT row{LVIR_LABEL, 0, 0, 0};
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // The point lies four pixels inside the label and at its vertical middle, in the list's client
  // coordinates, so the double click lands on row 0.
  const LPARAM point = MAKELPARAM(row.left + 4, (row.top + row.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  SendMessageW(list, WM_LBUTTONUP, 0, point);
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].title, "Info's über anna@werbung.txt");
  // The box text is the file's content with its LF line ends left as they are.
  EXPECT_EQ(closer.Seen()[0].text, ToUtf8(ToWide(kAdCookie)));

  SendMessageW(list, WM_CHAR, 'x', 0);
  ASSERT_EQ(closer.Seen().size(), 2u);
  EXPECT_EQ(closer.Seen()[1].title, "Info's über anna@werbung.txt");
}

// The first "mnudel" deletes the existing log and confirms with a box. The second finds no file,
// so the box count stays at one.
TEST_F(MainWindowCommands, DeletingTheLogConfirmsOnlyWhenAFileWasDeleted) {
  Start();
  ASSERT_TRUE(std::filesystem::exists(LogFile()));
  MessageBoxCloser closer;
  ClickMenu("mnudel");
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_EQ(closer.Seen()[0].title, "Krumel's");
  EXPECT_EQ(closer.Seen()[0].text, "Log Datei gelöscht");

  ClickMenu("mnudel");
  EXPECT_EQ(closer.Seen().size(), 1u);
}

TEST_F(MainWindowCommands, HelpEntriesOpenTheirLinks) {
  Start();
  for (const char* entry : {"mnuhelpcookie", "mnumail", "mnuhome", "mnumore", "mnuliz"}) {
    ClickMenu(entry);
  }
  // The cookie help, home page and "more" entries all open the home page. "mnumail" opens the mail
  // link and "mnuliz" shows the terms.
  EXPECT_EQ(opened, (std::vector<std::string>{"home", "mail", "home", "home", "terms"}));
}

// The dialog is modeless, so the main window stays enabled. A second command leaves the same
// dialog window in place. The Chromium label names the "Browser-Erweiterung" folder inside the
// program folder.
TEST_F(MainWindowCommands, ExtensionEntryOpensItsDialogOnceWithNoBrowserConnected) {
  using dialog_tests::Click;
  using dialog_tests::TextOf;
  Start();
  ClickMenu("mnuextension");
  ExtensionDialog& dialog = owner->Extension();
  ASSERT_TRUE(dialog.IsVisible());
  EXPECT_EQ(TextOf(dialog.lblConnected.hwnd()), "Kein Browser verbunden");
  const HWND first = dialog.hwnd();
  // Modeless, and a second command brings the open dialog to the front.
  EXPECT_TRUE(IsWindowEnabled(Handle()));
  ClickMenu("mnuextension");
  EXPECT_EQ(dialog.hwnd(), first);
  EXPECT_NE(TextOf(dialog.lblChromium.hwnd()).find(program.Path() + "\\Browser-Erweiterung"),
            std::string::npos);
  Click(dialog.cmdClose);
  EXPECT_FALSE(dialog.IsLoaded());
}

TEST_F(MainWindowCommands, AConnectedBrowsersSitesAreListedAnnouncedAndNamedInTheDialog) {
  using dialog_tests::TextOf;
  Start();
  // live_inbox is set only once Start has opened the bridge channel through the fixture's factory.
  ASSERT_NE(live_inbox, nullptr);
  // The test plays the browser side on connection 1: the channel opens, the bridge greets, the
  // extension names itself "Chromium", and a single final snapshot part lists one site.
  live_inbox->Opened(1);
  live_inbox->Deliver(1, BridgeHello{"", false});
  live_inbox->Deliver(1, ExtensionHello{"Chromium", "p"});
  live_inbox->Deliver(1, SnapshotPart{0, {{"shop.test", 2}}, true});

  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 1; }));
  // The row joins the browser's name and the site. A new site is announced with one beep and
  // written to the log like a new file.
  EXPECT_EQ(RowTexts(0)[0], "Chromium: shop.test");
  EXPECT_EQ(RowTexts(0)[2], "Aktiv");
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_NE(ReadFile(LogFile()).find("Chromium: shop.test wurde angelegt am: "), std::string::npos);
  ClickMenu("mnuextension");
  EXPECT_EQ(TextOf(owner->Extension().lblConnected.hwnd()), "Verbunden: Chromium");
}

// The end entry calls the program's end service once and does nothing else that the test checks.
TEST_F(MainWindowCommands, EndEndsTheProgramAtOnce) {
  Start();
  ClickMenu("mnuiconend");
  EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowCommands, NewCookieIsAnnouncedLoggedAndListed) {
  AddCookieFile("anna@werbung.txt", kAdCookie);
  Start();
  ASSERT_EQ(RowCount(), 1);
  // Dated after the load, as a cookie the browser writes now.
  AddCookieFile("bert@shop.txt", kShopCookie);
  // Dating the file ten seconds ahead gives it a write time after the load, so the next tick
  // treats it as new: one beep, a log line and a second row.
  DateAheadOfNow(CookieFile("bert@shop.txt"));

  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 2; }));
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_NE(ReadFile(LogFile()).find("bert@shop.txt wurde angelegt am: "), std::string::npos);
}

// WM_CLOSE unloads the main window and drops its tray icon. It does not call the end service.
TEST_F(MainWindowCommands, CloseBoxUnloadsTheWindowAndTakesTheTrayIconAlong) {
  Start();
  ASSERT_NE(Window().Tray(), nullptr);
  EXPECT_TRUE(Window().Tray()->Added());
  SendMessageW(Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Window().IsLoaded());
  EXPECT_EQ(Window().Tray(), nullptr);
  EXPECT_EQ(ended, 0);
}

// Form::LiveCount counts the loaded forms. It is 1 while the viewer outlives the closed main
// window and 0 once the viewer closes. Even then the end service is not called.
TEST_F(MainWindowCommands, ClosingTheMainWindowLeavesAnOpenWindowRunning) {
  Start();
  ClickMenu("mnuview");
  Form3& viewer = owner->LogViewer();
  ASSERT_TRUE(viewer.IsVisible());
  SendMessageW(Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Window().IsLoaded());
  EXPECT_TRUE(viewer.IsVisible());
  EXPECT_EQ(Form::LiveCount(), 1u);

  SendMessageW(viewer.Command1.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form::LiveCount(), 0u);
  EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace krumel::main_window_tests
