// The program's text crossings: UTF-8 inside, UTF-16 at the Win32 calls, the ANSI code page in
// files.
#include <windows.h>

#include "platform/ansi_text.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

// Short texts (names, dates, a cookie's line) are converted in one call into a buffer on the
// stack; only longer ones are measured first.
constexpr int kShortText = 256;

// ASCII reads the same in UTF-8, UTF-16 and every ANSI code page, and most texts are nothing else.
template <typename To, typename From>
bool CopyIfAscii(std::basic_string_view<From> text, std::basic_string<To>& out) {
  for (const From c : text) {
    if (static_cast<unsigned>(c) >= 0x80) return false;
  }
  out.assign(text.begin(), text.end());
  return true;
}

std::wstring Decode(std::string_view text, UINT code_page) {
  std::wstring ascii;
  if (CopyIfAscii(text, ascii)) return ascii;
  const int size = static_cast<int>(text.size());
  // No code page gives more UTF-16 units than it has bytes.
  if (size <= kShortText) {
    wchar_t buffer[kShortText];
    const int length = MultiByteToWideChar(code_page, 0, text.data(), size, buffer, kShortText);
    if (length > 0) return std::wstring(buffer, static_cast<std::size_t>(length));
  }
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Encode(std::wstring_view wide, UINT code_page) {
  std::string ascii;
  if (CopyIfAscii(wide, ascii)) return ascii;
  const int size = static_cast<int>(wide.size());
  if (size <= kShortText) {
    char buffer[4 * kShortText];
    const int length = WideCharToMultiByte(code_page, 0, wide.data(), size, buffer,
                                           static_cast<int>(sizeof buffer), nullptr, nullptr);
    if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  }
  const int length =
      WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  return Decode(utf8, CP_UTF8);
}
std::string ToUtf8(std::wstring_view wide) {
  return Encode(wide, CP_UTF8);
}

std::string AnsiToUtf8(std::string_view ansi) {
  return Encode(Decode(ansi, CP_ACP), CP_UTF8);
}
std::string Utf8ToAnsi(std::string_view utf8) {
  return Encode(Decode(utf8, CP_UTF8), CP_ACP);
}

}  // namespace krumel
