#pragma once

// What a run changes in the test prefix, and how it is put back. Other tests of the prefix run
// after these ones and must find the user's settings, cookie folder and program log as before.

#include <string>
#include <string_view>
#include <vector>

namespace krumel::browser_tests {

// Keeps the current settings of Krumel's, the cookie shell folder and the program's log aside
// (unless an earlier run that ended without putting them back kept them already); then writes
// the settings of a finished first start (no beep, no deletion mode, the window shown), points
// the cookie folder at an empty scratch folder, so that only browsers' rows show, and moves the
// log away. False when one of these failed.
bool PrepareRun(std::string& why_not);

// Writes a value of the section "Startup".
void SetStartupSetting(std::string_view name, std::string_view value);

// Puts back what PrepareRun kept aside and removes the scratch folder.
void RestoreRun();

// The program's log beside it.
std::wstring LogFile();

// The log's lines, turned from the ANSI code page it is written in; a last line end starts no
// further line. None when there is no log.
std::vector<std::string> LogLines();

}  // namespace krumel::browser_tests
