// The setup's window with its real controls: clicks as a user makes them, texts read back.
#include "setup/setup_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "setup/running_program.h"
#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

// Reads at most 2047 characters; a missing window yields an empty string.
std::wstring Text(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

// sandbox_ is built before window_ and destroyed after it, so the window is gone before its
// folders and keys are removed.
class SetupWindowTest : public ::testing::Test {
 protected:
  // An ASSERT inside a void helper ends only the helper, not the test that called it.
  void Open(SetupWindowTasks tasks) {
    window_ = SetupWindow::Create(GetModuleHandleW(nullptr), std::move(tasks));
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_->hwnd(), SW_SHOWNORMAL);
  }

  // The run ignores the keep-log flag; start_program counts its calls instead of launching
  // anything, and the running program is looked up for real by its window class.
  SetupWindowTasks InstallTasks() {
    return {
        .kind = SetupKind::kInstall,
        .offer_keep_log = false,
        .find_running_program = &FindRunningProgram,
        .run = [this](bool,
                      SetupProgress& progress) { return Install(sandbox_.request(), progress); },
        .start_program =
            [this] {
              ++starts_;
              return true;
            }};
  }

  SetupWindowTasks UninstallTasks(bool offer_keep_log) {
    return {.kind = SetupKind::kUninstall,
            .offer_keep_log = offer_keep_log,
            .find_running_program = &FindRunningProgram,
            .run = [this](bool keep_log, SetupProgress& progress) -> SetupOutcome {
              // The empty third field names no running uninstaller, so nothing in the folder is
              // left behind for a helper.
              return Uninstall({sandbox_.paths(), keep_log, L""}, progress);
            },
            .start_program = nullptr};
  }

  HWND Control(int id) const { return GetDlgItem(window_->hwnd(), id); }
  std::wstring Text(int id) const { return testing::Text(Control(id)); }
  bool Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }
  // The tests read results right after Click returns, so the work a click starts runs within this
  // call.
  void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }

  std::vector<std::wstring> Steps() const {
    std::vector<std::wstring> steps;
    HWND list = Control(kStepListId);
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // LB_GETTEXTLEN counts characters without the terminator, which sizes the string for exactly
      // the line's text.
      std::wstring line(SendMessageW(list, LB_GETTEXTLEN, i, 0), L'\0');
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
      steps.push_back(line);
    }
    return steps;
  }

  SetupSandbox sandbox_;
  std::unique_ptr<SetupWindow> window_;
  int starts_ = 0;
};

TEST_F(SetupWindowTest, AsksInstallsShowsTheStepsAndStartsTheProgram) {
  Open(InstallTasks());
  EXPECT_EQ(testing::Text(window_->hwnd()), L"Krumel's 1.01 \u2013 Installation");
  EXPECT_EQ(Text(kMessageId), L"Krumel's 1.01 f\u00FCr diesen Benutzer installieren?");
  EXPECT_EQ(Text(IDOK), L"Installieren");
  EXPECT_EQ(Text(IDCANCEL), L"Abbrechen");
  EXPECT_TRUE(Steps().empty());

  Click(IDOK);

  EXPECT_TRUE(Exists(sandbox_.installed(L"Krumel.exe")));
  const auto steps = Steps();
  ASSERT_GE(steps.size(), 5u);
  EXPECT_TRUE(Contains(steps.front(), sandbox_.paths().install_dir));
  EXPECT_EQ(steps.back(), L"Fertig.");
  EXPECT_TRUE(Contains(Text(kMessageId), L"Fertig."));
  EXPECT_TRUE(Visible(IDOK));
  EXPECT_EQ(Text(IDOK), L"Krumel's starten");
  EXPECT_EQ(Text(IDCANCEL), L"Schlie\u00DFen");
  // -1 is the exit code while no choice has ended the window; starting the program makes it 0.
  EXPECT_EQ(window_->exit_code(), -1);

  Click(IDOK);

  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(window_->exit_code(), 0);
  EXPECT_FALSE(IsWindowVisible(window_->hwnd()));
}

TEST_F(SetupWindowTest, CancelChangesNothing) {
  const auto before = sandbox_.Snapshot();
  Open(InstallTasks());

  Click(IDCANCEL);

  // Cancelling before any work gives exit code 3, and the snapshot taken before opening shows
  // nothing changed.
  EXPECT_EQ(window_->exit_code(), 3);
  EXPECT_EQ(sandbox_.Snapshot(), before);
}

TEST_F(SetupWindowTest, FailureIsToldAndOnlyCloseIsOffered) {
  // Only the parent is created, and a file takes the install folder's own name, so making that
  // folder fails.
  std::filesystem::create_directories(FolderOf(sandbox_.paths().install_dir));
  WriteFileText(sandbox_.paths().install_dir, "not a folder");
  Open(InstallTasks());

  Click(IDOK);

  EXPECT_TRUE(Contains(Text(kMessageId), L"Der Programmordner"));
  EXPECT_TRUE(Contains(Text(kMessageId), L"nicht installiert"));
  EXPECT_FALSE(Visible(IDOK));
  EXPECT_EQ(Text(IDCANCEL), L"Schlie\u00DFen");
  // Enter, as the dialog manager sends it, closes as failed and starts nothing.
  SendMessageW(window_->hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(starts_, 0);
  EXPECT_EQ(window_->exit_code(), 1);
}

// Answers the message box that the window shows while a thread timer runs in its modal loop.
struct MessageBoxAnswer {
  // The timer callback gets no context, so the box to find, the answer to give and what it read
  // are kept in static members.
  static inline HWND running = nullptr;
  static inline int answer = 0;
  static inline std::wstring text;
  static inline std::wstring retry_caption;

  static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    // "#32770" is the dialog class used by message boxes; returning FALSE stops the enumeration at
    // the first visible one.
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
    // Until the box is up, the timer fires again every 20 ms; once the box is found it is killed,
    // so the box is answered only once.
    if (box == nullptr) return;
    KillTimer(nullptr, timer);
    // The box's message and the caption of its retry button are kept for the test to check after
    // Click returns.
    text = testing::Text(GetDlgItem(box, 0xFFFF));
    retry_caption = testing::Text(GetDlgItem(box, IDRETRY));
    // The user ends Krumel's before choosing "Wiederholen".
    if (answer == IDRETRY) DestroyWindow(running);
    // Posting lets the box's own modal loop handle the click after this callback has returned.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
  }
};

TEST_F(SetupWindowTest, RunningProgramHasToBeEndedFirst) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrumelMainWindow";
  RegisterClassW(&window_class);

  // Cancel runs first and leaves the window open; the next Open replaces window_, which destroys
  // the earlier window.
  for (const int answer : {IDCANCEL, IDRETRY}) {
    MessageBoxAnswer::running =
        CreateWindowExW(0, L"KrumelMainWindow", L"Krumel's", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                        nullptr, nullptr, window_class.hInstance, nullptr);
    ASSERT_NE(MessageBoxAnswer::running, nullptr);
    MessageBoxAnswer::answer = answer;
    MessageBoxAnswer::text.clear();
    Open(InstallTasks());
    // A timer with no window is a thread timer, so it also fires inside the message box's modal
    // loop on this thread.
    SetTimer(nullptr, 0, 20, &MessageBoxAnswer::OnTimer);

    Click(IDOK);

    EXPECT_TRUE(Contains(MessageBoxAnswer::text, L"l\u00E4uft gerade"));
    EXPECT_TRUE(Contains(MessageBoxAnswer::text, L"beendet"));
    EXPECT_TRUE(Contains(MessageBoxAnswer::retry_caption, L"Wiederholen"));
    if (answer == IDCANCEL) {
      // Nothing done; the question stays for the user to answer.
      EXPECT_FALSE(Exists(sandbox_.paths().install_dir));
      EXPECT_EQ(Text(IDOK), L"Installieren");
      EXPECT_TRUE(IsWindowEnabled(Control(IDOK)));
      EXPECT_EQ(window_->exit_code(), -1);
      DestroyWindow(MessageBoxAnswer::running);
    } else {
      EXPECT_TRUE(Exists(sandbox_.installed(L"Krumel.exe")));
      EXPECT_EQ(Text(IDOK), L"Krumel's starten");
    }
  }
}

TEST_F(SetupWindowTest, RemovalOffersToKeepTheLogAndSaysWhereItWent) {
  NoProgress progress;
  // A real install first, then a log in the program folder, so there is a log for the window to
  // offer to keep.
  ASSERT_TRUE(Install(sandbox_.request(), progress).ok);
  WriteFileText(sandbox_.installed(L"Cookies.log"), "log\r\n");
  Open(UninstallTasks(true));
  EXPECT_EQ(testing::Text(window_->hwnd()), L"Krumel's \u2013 Deinstallation");
  EXPECT_TRUE(Contains(Text(kMessageId), L"entfernen?"));
  EXPECT_EQ(Text(IDOK), L"Entfernen");
  EXPECT_TRUE(Contains(Text(kKeepLogId), L"\u201EKrumel Cookies.log\u201C"));
  EXPECT_TRUE(Contains(Text(kKeepLogId), L"Dokumente"));

  // Ticks the keep-log box before the removal is confirmed.
  Click(kKeepLogId);
  Click(IDOK);

  const std::wstring kept = JoinPath(sandbox_.paths().documents_dir, L"Krumel Cookies.log");
  EXPECT_EQ(ReadFileText(kept), "log\r\n");
  EXPECT_FALSE(Exists(sandbox_.paths().install_dir));
  EXPECT_TRUE(Contains(Text(kMessageId), kept));
  EXPECT_FALSE(Visible(kKeepLogId));
  EXPECT_FALSE(Visible(IDOK));
  Click(IDCANCEL);
  EXPECT_EQ(window_->exit_code(), 0);
}

TEST_F(SetupWindowTest, RemovalWithoutLogAsksNothingAboutIt) {
  NoProgress progress;
  ASSERT_TRUE(Install(sandbox_.request(), progress).ok);
  Open(UninstallTasks(false));
  // Without a log to offer, the keep-log control is not created at all.
  EXPECT_EQ(Control(kKeepLogId), nullptr);

  Click(IDOK);

  EXPECT_FALSE(Exists(sandbox_.paths().install_dir));
  EXPECT_FALSE(Exists(sandbox_.programs_link()));
  EXPECT_TRUE(Contains(Text(kMessageId), L"ist entfernt"));
}

}  // namespace
}  // namespace krumel::setup::testing
