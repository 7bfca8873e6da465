/*
 * Answers DPI queries with 96 as the last fallback and scales layout lengths with rounding:
 * Scale(100, 144) gives 150.
 */
#include "platform/win32/dpi.h"

namespace krumel {

UINT SystemDpi() {
  const UINT dpi = GetDpiForSystem();
  return dpi != 0 ? dpi : kLayoutDpi;
}

UINT DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

int Scale(int pixels96, UINT dpi) {
  return MulDiv(pixels96, static_cast<int>(dpi), kLayoutDpi);
}

}  // namespace krumel
