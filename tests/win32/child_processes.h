#pragma once

// The processes that this test process started, found through a snapshot of the system's
// processes. Every one still running is ended when the object goes away, so a test never leaves
// a window behind.
//
// A snapshot names each process's parent by its id, and ids are used again as soon as a process
// ends (Wine hands out the lowest free one): a process that the prefix's start-up started, such
// as services.exe, names a parent long gone whose id this test process may now have. Only a
// process made after this one can be its child.

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "platform/win32/scoped_handle.h"

namespace krumel::testing {

struct ChildProcess {
  DWORD id = 0;
  std::wstring image;  // the full path of its program file
};

// When the process was made; 0 when it cannot be asked.
inline ULONGLONG CreationTimeOf(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

inline std::vector<ChildProcess> ListChildProcesses() {
  std::vector<ChildProcess> children;
  const ULONGLONG own_creation = CreationTimeOf(GetCurrentProcess());
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return children;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
    ChildProcess child{entry.th32ProcessID, {}};
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, child.id));
    if (!process || CreationTimeOf(process.get()) < own_creation) continue;
    wchar_t image[MAX_PATH * 2];
    DWORD length = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(process.get(), 0, image, &length)) {
      child.image.assign(image, length);
    }
    children.push_back(std::move(child));
  }
  return children;
}

inline void EndChildProcesses() {
  for (const auto& child : ListChildProcesses()) {
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child.id));
    if (!process) continue;
    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), 5'000);
  }
}

class ChildProcessReaper {
 public:
  ChildProcessReaper() = default;
  ~ChildProcessReaper() { EndChildProcesses(); }
  ChildProcessReaper(const ChildProcessReaper&) = delete;
  ChildProcessReaper& operator=(const ChildProcessReaper&) = delete;
};

// The first visible top-level window of a process, once the process waits for input; null when
// it shows none within the time.
inline HWND MainWindowOf(DWORD process_id) {
  UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process_id));
  if (!process || WaitForInputIdle(process.get(), 15'000) != 0) return nullptr;
  struct Search {
    DWORD id;
    HWND found;
  } search{process_id, nullptr};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s.id || !IsWindowVisible(window)) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace krumel::testing
