// The program's text crossings: UTF-8 inside, UTF-16 at the Win32 calls, the ANSI code page in
// files.
#include <windows.h>

#include "platform/ansi_text.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

std::wstring Decode(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Encode(std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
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
