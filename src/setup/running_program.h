#pragma once

#include <windows.h>

namespace krumel::setup {

// The main window of a running Krumel's, found by its window class; nullptr when none runs.
HWND FindRunningProgram();

}  // namespace krumel::setup
