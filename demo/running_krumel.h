#pragma once

#include <windows.h>

#include <string>

namespace krumel::demo {

// Krumel's main window once its load has run: the caption shows the cookie count from the
// first second on. Null while Krumel's is not running or still loading.
HWND LoadedMainWindow();

// True while Krumel's asks the user to agree to its terms of use on its first start.
bool AsksForTerms();

// Agrees to the terms as the user would: "Ja, ..." and then "Weiter". False when the dialog
// was not there or did not take the clicks.
bool AgreeToTerms();

// The folder of the program file of the window's process, where Krumel's keeps its log; empty
// when it cannot be asked.
std::wstring ProgramFolderOf(HWND window);

}  // namespace krumel::demo
