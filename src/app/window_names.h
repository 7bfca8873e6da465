#pragma once

// Window class names that other programs look for: the setup finds a running Krumel's by its
// main window's class.
namespace krumel {

inline constexpr wchar_t kMainWindowClass[] = L"KrumelMainWindow";

}  // namespace krumel
