/*
 * Detects a running program by looking for a top-level window with its main window class.
 */
#include "setup/running_program.h"

#include "app/window_names.h"

namespace krumel::setup {

// The title argument is nullptr, so the window title plays no part.
HWND FindRunningProgram() {
  return FindWindowW(kMainWindowClass, nullptr);
}

}  // namespace krumel::setup
