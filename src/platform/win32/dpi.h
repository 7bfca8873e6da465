#pragma once

#include <windows.h>

namespace krumel {

// Every size the windows are laid out with is given in pixels at this many dots per inch.
inline constexpr UINT kLayoutDpi = 96;

// The DPI a window is shown at; the system's DPI before the window exists.
UINT DpiOf(HWND window);
UINT SystemDpi();

// A length in 96-DPI pixels at `dpi`, rounded to the nearest pixel.
int Scale(int pixels96, UINT dpi);

}  // namespace krumel
