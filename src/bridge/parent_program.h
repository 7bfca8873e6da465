#pragma once

#include <string>

namespace krumel {

// The program that started this process, as a full path; through `cmd.exe`, which the Chromium
// browsers start their hosts with, the program that started that. Empty when unknown (under Wine
// the browser is no Windows program).
std::string ParentProgram();

}  // namespace krumel
