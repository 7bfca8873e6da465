/*
 * Tests program starting by checking which child process actually runs and what it shows. A
 * fixture copies notepad.exe and rundll32.exe into a scratch working folder to check that the
 * system copies are started. The starting functions are called, then the single child process is
 * looked up and its image path is compared without regard to case. For windowed programs, the main
 * window's state and edit text are read. QuoteArgument is checked by parsing its output with
 * CommandLineToArgvW.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/process_start.h"
#include "platform/win32/wide_text.h"
#include "win32/child_processes.h"
#include "win32/scratch_folder.h"

namespace krumel {
namespace {

using testing::ChildProcess;
using testing::ChildProcessReaper;
using testing::ListChildProcesses;
using testing::MainWindowOf;
using testing::PutFile;
using testing::ScratchFolder;

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH];
  // The length excludes the terminator. If the call fails it returns 0, which gives an empty
  // string.
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length);
}

std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length);
}

// The paths are compared ordinally without regard to case and without any normalisation.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The one child process this test has started so far.
ChildProcess OnlyChild() {
  const auto children = ListChildProcesses();
  // The EXPECT records a wrong count. The empty default keeps front() from running on an empty
  // list.
  EXPECT_EQ(children.size(), 1u);
  return children.empty() ? ChildProcess{} : children.front();
}

std::wstring EditText(HWND window) {
  const HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
  if (edit == nullptr) return L"<no edit field>";
  wchar_t text[256] = {};
  // WM_GETTEXT copies at most 255 characters plus the terminator into the buffer.
  SendMessageW(edit, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
  return text;
}

// Puts a working folder in place that holds copies of the system programs under their own
// names, as a planted file could lie beside a program or in the current folder.
class PlantedProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder belongs to the whole process, so it is saved here and restored in
    // TearDown.
    GetCurrentDirectoryW(MAX_PATH, saved_directory_);
    for (const wchar_t* name : {L"notepad.exe", L"rundll32.exe"}) {
      ASSERT_TRUE(CopyFileW((SystemFolder() + L"\\" + name).c_str(), folder_.WidePath(name).c_str(),
                            FALSE));
    }
    // With the planted copies in the current folder, starting one of them by plain name would pick
    // up the copy.
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.Wide().c_str()));
  }
  void TearDown() override { SetCurrentDirectoryW(saved_directory_); }

  ScratchFolder folder_;
  ChildProcessReaper reaper_;
  wchar_t saved_directory_[MAX_PATH] = {};
};

TEST_F(PlantedProgramsTest, NotepadShowsTheFileWhosePathHoldsBlanks) {
  const std::wstring sub = folder_.WidePath(L"Krumel Programm");
  ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
  ASSERT_TRUE(PutFile(sub + L"\\Lizenz.txt", "Nutzungsbedingungen"));

  ASSERT_TRUE(OpenTextInNotepad(ToUtf8(sub + L"\\Lizenz.txt")));

  const ChildProcess notepad = OnlyChild();
  // Either system location is accepted, because notepad.exe is shipped in both.
  EXPECT_TRUE(SamePath(notepad.image, SystemFolder() + L"\\notepad.exe") ||
              SamePath(notepad.image, WindowsFolder() + L"\\notepad.exe"))
      << ToUtf8(notepad.image);
  const HWND window = MainWindowOf(notepad.id);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(EditText(window), L"Nutzungsbedingungen");
  // The default mode must not open the window maximised.
  EXPECT_FALSE(IsZoomed(window));
}

TEST_F(PlantedProgramsTest, SoftwareControlPanelComesFromTheSystemFolder) {
  ASSERT_TRUE(StartSoftwareControlPanel());
  const ChildProcess panel = OnlyChild();
  EXPECT_TRUE(SamePath(panel.image, SystemFolder() + L"\\rundll32.exe") ||
              SamePath(panel.image, WindowsFolder() + L"\\rundll32.exe"))
      << ToUtf8(panel.image);
}

TEST(StartProgram, GivesTheWindowModeToTheProgram) {
  ChildProcessReaper reaper;
  ASSERT_TRUE(StartProgram(ToUtf8(SystemFolder() + L"\\notepad.exe"), "", WindowMode::kMaximized));
  const HWND window = MainWindowOf(OnlyChild().id);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsZoomed(window));
}

TEST(StartProgram, StartsAProgramWhosePathHoldsBlanks) {
  ScratchFolder folder;
  ChildProcessReaper reaper;
  const std::wstring sub = folder.WidePath(L"System Info");
  ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
  // Blanks in both the folder and the file name make sure that the path is passed whole and not
  // split at the first blank.
  const std::wstring program = sub + L"\\MSINFO 32.EXE";
  ASSERT_TRUE(CopyFileW((SystemFolder() + L"\\notepad.exe").c_str(), program.c_str(), FALSE));

  ASSERT_TRUE(StartProgram(ToUtf8(program), "", WindowMode::kNormal));
  EXPECT_TRUE(SamePath(OnlyChild().image, program)) << ToUtf8(OnlyChild().image);
}

TEST(StartProgram, FailsForAProgramThatIsNotThere) {
  ScratchFolder folder;
  ChildProcessReaper reaper;
  EXPECT_FALSE(StartProgram(folder.PathOf("MSINFO32.EXE"), "", WindowMode::kNormal));
  EXPECT_FALSE(StartProgram(folder.Path(), "", WindowMode::kNormal)) << "a folder";
  // A file that does not exist, a folder and an empty path must all fail, and none may leave a
  // child behind.
  EXPECT_FALSE(StartProgram("", "", WindowMode::kNormal));
  EXPECT_TRUE(ListChildProcesses().empty());
}

// Each argument must come back as exactly one token. This includes the empty one, the one made of
// blanks, and those where backslashes sit before a quote or at the end.
TEST(QuoteArgument, ReadsBackUnchanged) {
  const std::wstring arguments[] = {
      L"C:\\Programme\\Krumel\\Lizenz.txt",
      L"C:\\Dokumente und Einstellungen\\Zo\u00eb\\Lizenz.txt",
      L"C:\\Ordner mit Leerzeichen\\",
      L"C:\\\\doppelt",
      L"Sag \"Hallo\"",
      L"a\\\"b",
      L"a\\\\\"b c",
      L"",
      L"  ",
  };
  for (const auto& argument : arguments) {
    const std::wstring command_line = L"notepad.exe " + QuoteArgument(argument);
    int count = 0;
    LPWSTR* parsed = CommandLineToArgvW(command_line.c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(count, 2) << ToUtf8(command_line);
    EXPECT_EQ(std::wstring(parsed[1]), argument) << ToUtf8(command_line);
    LocalFree(parsed);
  }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramWithoutSeparator) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  // The test binary has to be found in that folder, so the result is taken to be the running
  // program's folder.
  const DWORD attributes = GetFileAttributesW(ToWide(folder + "\\win32_tests.exe").c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace krumel
