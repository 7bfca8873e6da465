#include "platform/win32/fonts.h"

#include <cmath>

#include "platform/win32/wide_text.h"

namespace krumel {

UniqueFont MakeFont(const FontSpec& font_spec, UINT dpi) {
  LOGFONTW font{};
  // A negative height asks for the character height, which is what a point size measures.
  font.lfHeight = -static_cast<LONG>(std::lround(font_spec.points * dpi / 72.0));
  font.lfWeight = font_spec.bold ? FW_BOLD : FW_NORMAL;
  font.lfUnderline = font_spec.underline ? TRUE : FALSE;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = ToWide(font_spec.face);
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace krumel
