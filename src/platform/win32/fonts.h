#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/gdi_handles.h"

namespace krumel {

// A font as the windows ask for it; the system maps faces it lacks ("MS Sans Serif") to their
// substitutes.
struct FontSpec {
  std::string face = "MS Sans Serif";
  double points = 8.25;
  bool bold = false;
  bool underline = false;

  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

inline const FontSpec kSansSerif8{};
inline const FontSpec kSansSerif10{.points = 9.75};
inline const FontSpec kArial8{.face = "Arial"};

// The font at `dpi`: its cell height follows the point size, so text grows with the DPI.
UniqueFont MakeFont(const FontSpec& font_spec, UINT dpi);

}  // namespace krumel
