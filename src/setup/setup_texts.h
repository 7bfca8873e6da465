#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The setup's German texts.
namespace krumel::setup {

// A plain German reason for a system error code.
std::wstring ErrorReason(DWORD error);

// „text“ in German quotation marks.
std::wstring Quoted(std::wstring_view text);

std::wstring InstallTitle();
std::wstring UninstallTitle();

}  // namespace krumel::setup
