/*
 * Finds the executable path of the process that launched this one, looking past one cmd.exe in
 * between. ParentOf scans a process snapshot for the parent's id. ProgramOf turns an id into a
 * UTF-8 image path, and IsCommandShell compares only the file name, ignoring ASCII case.
 */
#include "bridge/parent_program.h"

#include <windows.h>
#include <tlhelp32.h>

#include <optional>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

std::optional<DWORD> ParentOf(DWORD process) {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == process) return entry.th32ParentProcessID;
  }
  return std::nullopt;
}

std::string ProgramOf(DWORD process) {
  const UniqueHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return {};
  // On success, size holds the number of characters written, without the terminator, which the
  // resize below trims to.
  std::wstring path(MAX_PATH * 4, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(handle.get(), 0, path.data(), &size)) return {};
  path.resize(size);
  return ToUtf8(path);
}

bool IsCommandShell(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  // For "C:\Windows\System32\CMD.EXE" this leaves "CMD.EXE", which the loop lowers to "cmd.exe".
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name == "cmd.exe";
}

}  // namespace

std::string ParentProgram() {
  auto parent = ParentOf(GetCurrentProcessId());
  if (!parent) return {};
  std::string program = ProgramOf(*parent);
  // Only one shell level is skipped. An empty path from a failed lookup never matches and is
  // returned as it is.
  if (IsCommandShell(program)) {
    parent = ParentOf(*parent);
    program = parent ? ProgramOf(*parent) : std::string();
  }
  return program;
}

}  // namespace krumel
