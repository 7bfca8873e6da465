/*
 * Works out where the setup reads and writes, and supplies the path helpers the rest of the setup
 * uses. SystemSetupPaths combines the known-folder API with the "Shell Folders" registry values.
 * The program folder comes from the per-user program files, with LocalAppData\Programs as the
 * fallback. The Programs and Startup folders are read from the registry first and from the known
 * folders second. Nothing is cached: each call reads the system again. The other helpers only
 * reshape path text or query the running module.
 */
#include "setup/setup_paths.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/registry_key.h"

namespace krumel::setup {
namespace {

// KF_FLAG_DONT_VERIFY returns the path without checking that the folder exists. The returned block
// is freed on every path, and an empty result counts as no folder.
std::optional<std::wstring> KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(result) && path != nullptr && *path != L'\0') folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The program reads its shell folders as REG_SZ text up to the first NUL; the setup reads them
// the same way so that the shortcut lies exactly where the program looks for it.
std::optional<std::wstring> ShellFolderValue(const wchar_t* name) {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, key.receive()) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  // The first query asks only for the type and the size in bytes. Any type other than REG_SZ,
  // including REG_EXPAND_SZ, is refused, which matches how the program reads these values.
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // One character more than the stored size leaves room for a NUL when the value was stored
  // without one. For example, 40 bytes gives 21 characters.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &capacity) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second query reports the bytes it actually wrote. The text keeps only those and is then
  // cut at the first NUL, so "C:\X", NUL, "junk" becomes "C:\X".
  text.resize(capacity / sizeof(wchar_t));
  if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  // An empty value counts as missing, so ShellFolder falls back to the known folder.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::wstring> ShellFolder(const wchar_t* value_name, REFKNOWNFOLDERID fallback) {
  if (auto folder = ShellFolderValue(value_name)) return folder;
  return KnownFolder(fallback);
}

}  // namespace

std::optional<SetupPaths> SystemSetupPaths() {
  // If the per-user program files folder cannot be found, the same place is built as LocalAppData
  // plus "Programs".
  auto program_files = KnownFolder(FOLDERID_UserProgramFiles);
  if (!program_files) {
    if (auto local = KnownFolder(FOLDERID_LocalAppData))
      program_files = JoinPath(*local, L"Programs");
  }
  auto programs = ShellFolder(L"Programs", FOLDERID_Programs);
  // Only the program folder and the Programs folder are required. The Startup and Documents
  // folders may come back empty.
  if (!program_files || !programs) return std::nullopt;

  SetupPaths paths;
  paths.install_dir = JoinPath(*program_files, L"Krumel");
  paths.programs_dir = *programs;
  paths.startup_dir = ShellFolder(L"Startup", FOLDERID_Startup).value_or(L"");
  paths.documents_dir = KnownFolder(FOLDERID_Documents).value_or(L"");
  return paths;
}

// An empty folder gets no separator, so ("", "a") gives "a". ("C:\", "a") gives "C:\a", and
// ("C:\x", "a") gives "C:\x\a".
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += name;
  return path;
}

// Both kinds of separator count. "C:\x\s.exe" gives "C:\x", and a bare "s.exe" gives an empty
// string.
std::wstring FolderOf(std::wstring_view path) {
  const auto separator = path.find_last_of(L"\\/");
  return std::wstring(separator == std::wstring_view::npos ? std::wstring_view{}
                                                           : path.substr(0, separator));
}

namespace {

// The first GetFullPathNameW call returns the size including the NUL, and the second returns the
// length without it, so the resize drops the NUL. If the size query fails, the input is compared
// as given. Trailing separators are stripped down to three characters, so "C:\X\" becomes "C:\X"
// while "C:\" stays the root.
std::wstring FullPath(std::wstring_view path) {
  const std::wstring input(path);
  const DWORD needed = GetFullPathNameW(input.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return input;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(input.c_str(), needed, full.data(), nullptr);
  full.resize(written);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

}  // namespace

// The full paths are compared ordinally, ignoring case. Relative parts and "." or ".." are
// resolved this way, but the comparison works on text alone.
bool SamePath(std::wstring_view a, std::wstring_view b) {
  const std::wstring full_a = FullPath(a);
  const std::wstring full_b = FullPath(b);
  return CompareStringOrdinal(full_a.c_str(), static_cast<int>(full_a.size()), full_b.c_str(),
                              static_cast<int>(full_b.size()), TRUE) == CSTR_EQUAL;
}

// GetModuleFileNameW returns the buffer size when it cuts the path short. A length below the
// buffer size therefore means the whole path fit. Otherwise the buffer doubles: 260, 520, 1040 and
// so on. A failed call returns 0, which yields an empty string.
std::wstring RunningExePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace krumel::setup
