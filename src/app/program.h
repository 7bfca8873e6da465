#pragma once

#include <functional>

namespace krumel {

// Runs the message loop of the program until its last form is unloaded. Keyboard navigation
// between a form's controls goes through the dialog manager. Returns at once when no form is
// loaded.
int RunMessageLoop();

// Work that must be done before the process ends at once (the tray icon is removed). Replaces
// a hook set before; an empty function clears it.
void SetBeforeEndProgram(std::function<void()> hook);

// Ends the process at once: after the hook, no code of the program runs any more, no window is
// closed in order and nothing is saved.
[[noreturn]] void EndProgram();

}  // namespace krumel
