#pragma once

#include <string>
#include <string_view>

namespace krumel {

enum class WindowMode { kNormal, kMaximized };

// Starts the program file `path` with `arguments` (already in command-line form; may be empty)
// and does not wait for it. The path is quoted in the command line and handed to the system as
// the program to run, so it is never looked up on a search path. False when the start failed.
bool StartProgram(const std::string& path, const std::string& arguments, WindowMode mode);

// Shows a text file in Notepad, taken from the Windows folders, with a normal window.
bool OpenTextInNotepad(const std::string& path);

// Opens the control panel for adding and removing software, maximised.
bool StartSoftwareControlPanel();

// Hands a web address or mail link to the user's registered handler. False when the shell
// refused; the program's callers do not look at it.
bool ShellOpen(const std::string& target);

// The folder that holds the running program file, without a trailing separator.
std::string ProgramFolder();

// One command-line argument in the form the C runtime's and the shell's parsers read back
// unchanged: quoted, with embedded quotes and the backslashes before them escaped.
std::wstring QuoteArgument(std::wstring_view argument);

}  // namespace krumel
