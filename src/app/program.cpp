#include "app/program.h"

#include <windows.h>

#include <utility>

#include "platform/win32/window.h"

namespace krumel {
namespace {

std::function<void()>& BeforeEnd() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

int RunMessageLoop() {
  MSG message;
  while (Form::LiveCount() > 0 && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, arrows, Enter and Esc move between a form's controls as in a dialog.
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (Form::FromHandle(root) != nullptr && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

void SetBeforeEndProgram(std::function<void()> hook) {
  BeforeEnd() = std::move(hook);
}

void EndProgram() {
  if (const std::function<void()> hook = std::exchange(BeforeEnd(), {})) hook();
  ExitProcess(0);
}

}  // namespace krumel
