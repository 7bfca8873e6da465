/*
 * Starts other programs and shell targets, and finds the running program's folder, all through
 * UTF-16 Win32 calls. StartProgram, OpenTextInNotepad and StartSoftwareControlPanel all go through
 * Start. Start names the program file to CreateProcessW directly and also puts it, quoted by
 * QuoteArgument, first in the command line. The latter two take their program only from the system
 * or Windows folder, through SystemProgram. Nothing waits for the child. ShellOpen goes through
 * ShellExecuteW instead.
 */
#include "platform/win32/process_start.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

using FolderQuery = UINT(WINAPI*)(LPWSTR, UINT);

std::wstring QueryFolder(FolderQuery query) {
  std::wstring folder(MAX_PATH, L'\0');
  // The query returns the length without terminator on success, the needed size with terminator
  // when the buffer is too small, and 0 on failure. For example, a 300-character folder gives 301
  // first, then 300.
  UINT length = query(folder.data(), static_cast<UINT>(folder.size()));
  if (length > folder.size()) {
    folder.resize(length);
    length = query(folder.data(), static_cast<UINT>(folder.size()));
  }
  // A length that still does not fit, or 0, leaves the folder empty, which SystemProgram then
  // skips.
  folder.resize(length <= folder.size() ? length : 0);
  return folder;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A program of the system, from the system folder or else the Windows folder: never from the
// current or the program's own folder, where a planted file of the same name could lie.
std::wstring SystemProgram(const wchar_t* name) {
  for (const FolderQuery query :
       {FolderQuery{&GetSystemDirectoryW}, FolderQuery{&GetWindowsDirectoryW}}) {
    const std::wstring folder = QueryFolder(query);
    if (folder.empty()) continue;
    std::wstring path = folder;
    if (path.back() != L'\\') path += L'\\';
    path += name;
    if (IsFile(path)) return path;
  }
  return {};
}

bool Start(const std::wstring& program, const std::wstring& arguments, WindowMode mode) {
  if (program.empty()) return false;
  // The path appears twice: once as the file to run, and once quoted as the first argument the
  // child reads back.
  std::wstring command_line = QuoteArgument(program);
  if (!arguments.empty()) {
    command_line += L' ';
    command_line += arguments;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow =
      static_cast<WORD>(mode == WindowMode::kMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  PROCESS_INFORMATION started{};
  // The command line goes in through data() because CreateProcessW may write into that buffer.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return false;
  }
  UniqueHandle process(started.hProcess);
  UniqueHandle thread(started.hThread);
  return true;
}

}  // namespace

std::wstring QuoteArgument(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: double them there, keep them elsewhere.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so trailing backslashes must not escape it.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

bool StartProgram(const std::string& path, const std::string& arguments, WindowMode mode) {
  return Start(ToWide(path), ToWide(arguments), mode);
}

bool OpenTextInNotepad(const std::string& path) {
  return Start(SystemProgram(L"notepad.exe"), QuoteArgument(ToWide(path)), WindowMode::kNormal);
}

bool StartSoftwareControlPanel() {
  return Start(SystemProgram(L"rundll32.exe"), L"shell32.dll,Control_RunDLL appwiz.cpl",
               WindowMode::kMaximized);
}

bool ShellOpen(const std::string& target) {
  const auto result =
      ShellExecuteW(nullptr, L"open", ToWide(target).c_str(), L"", L"", SW_SHOWNORMAL);
  // ShellExecuteW reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the name was cut off, so the buffer doubles (260 to
    // 520) and the call runs again.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto separator = path.find_last_of(L"\\/");
  // A name with no separator yields an empty folder.
  return ToUtf8(separator == std::wstring::npos ? std::wstring() : path.substr(0, separator));
}

}  // namespace krumel
