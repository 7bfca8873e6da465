/*
 * Reads and deletes the browsers' host keys below the current user's registry; each path is the
 * software key joined with the part below it.
 */
#include "settings/win32/host_key_registry.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

constexpr DWORD kLongestPath = 32768;

}  // namespace

std::optional<std::string> UserHostKeys::DefaultValue(std::string_view below_software) {
  const std::wstring key = ToWide(JoinPath(software_key_, below_software));
  std::wstring text(kLongestPath, L'\0');
  DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  // Only a REG_SZ default value (no value name) is read; a text longer than the buffer, or a value
  // of another type, gives nothing.
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text.data(),
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  return ToUtf8(text);
}

bool UserHostKeys::DeleteKey(std::string_view below_software) {
  // The browsers read a value of the key itself; nothing of another program lies below it.
  const LSTATUS result =
      RegDeleteKeyW(HKEY_CURRENT_USER, ToWide(JoinPath(software_key_, below_software)).c_str());
  // A key that is already gone counts as deleted.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace krumel
