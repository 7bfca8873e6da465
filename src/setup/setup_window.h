#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "setup/setup_progress.h"

namespace krumel::setup {

enum class SetupKind { kInstall, kUninstall };

// What the window asks and what it does; the entry point fills it with the real work.
struct SetupWindowTasks {
  SetupKind kind = SetupKind::kInstall;
  bool offer_keep_log = false;  // removal with a log present: ask whether to keep it
  std::function<HWND()> find_running_program;
  std::function<SetupOutcome(bool keep_log, SetupProgress&)> run;
  std::function<bool()> start_program;  // install: the button "Krumel's starten"
};

// Control ids. The action button is IDOK and the cancel/close button IDCANCEL, so that Enter and
// Escape work as in any dialog.
enum SetupControlId : int {
  kIconId = 100,
  kMessageId = 101,
  kKeepLogId = 102,
  kStepListId = 103,
};

// The setup's one window: a question, then the steps as they happen, then the result.
class SetupWindow final : public SetupProgress {
 public:
  static std::unique_ptr<SetupWindow> Create(HINSTANCE instance, SetupWindowTasks tasks);
  ~SetupWindow() override;
  SetupWindow(const SetupWindow&) = delete;
  SetupWindow& operator=(const SetupWindow&) = delete;

  HWND hwnd() const { return window_; }
  // Set once the window has closed: done, failed or cancelled.
  int exit_code() const { return exit_code_; }

  void Step(std::wstring_view text) override;

 private:
  enum class Page { kQuestion, kResult };

  explicit SetupWindow(SetupWindowTasks tasks) : tasks_(std::move(tasks)) {}
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls(HINSTANCE instance);
  void OnAction();
  void OnCancel();
  bool ProgramMayBeChanged();
  void ShowResult(const SetupOutcome& outcome);
  void Close(int exit_code);

  SetupWindowTasks tasks_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HICON icon_ = nullptr;
  Page page_ = Page::kQuestion;
  bool succeeded_ = false;
  int exit_code_ = -1;
};

// Shows the window and runs its message loop until it closes; gives its exit code.
int RunSetupWindow(HINSTANCE instance, SetupWindowTasks tasks);

}  // namespace krumel::setup
