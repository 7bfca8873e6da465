/*
 * Holds a file open with no sharing in a separate child process, so a test can make a file busy
 * for the program and then free it. The parent and child meet through two named manual-reset
 * events, one saying the file is held and one asking for release, and through a named mutex that
 * the child owns while it runs. HoldLock starts the child and waits for the first event.
 * ReleaseLock or ReleaseAnyLock sets the second event and waits for the mutex, which the child
 * lets go only after closing the file.
 */
#include "driver/lock_holder.h"

#include <windows.h>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace krumel::browser_tests {
namespace {

constexpr wchar_t kHeldEvent[] = L"KrumelBrowserTestsLockHeld";
constexpr wchar_t kReleaseEvent[] = L"KrumelBrowserTestsLockRelease";
// Owned by the holder while it runs: a waiter gets it when the holder lets go of the lock.
constexpr wchar_t kHolderMutex[] = L"KrumelBrowserTestsLockHolder";
constexpr DWORD kLimitMs = 10000;
// A run that failed before its clean-up would otherwise leave the holder running for good.
constexpr DWORD kLongestHoldMs = 10 * 60 * 1000;

std::wstring SelfFile() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return self;
}

// Share mode 0 succeeds only when no other handle is open on the file, and the test handle is
// closed at once. A file that does not exist also reads as not free.
bool IsFree(const std::wstring& path) {
  return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
      .
      operator bool();
}

// Tells the holder to end and waits until it has let go; false when none runs or it did not.
bool EndHolder() {
  const UniqueHandle release(OpenEventW(EVENT_MODIFY_STATE, FALSE, kReleaseEvent));
  const UniqueHandle holder(OpenMutexW(SYNCHRONIZE, FALSE, kHolderMutex));
  // Both names exist only while some handle keeps them open, so if either is missing, no holder is
  // waiting for release.
  if (!release || !holder) return false;
  SetEvent(release.get());
  const DWORD waited = WaitForSingleObject(holder.get(), kLimitMs);
  // WAIT_ABANDONED means the holder ended without releasing the mutex. Its file handle is closed
  // by then as well, so this counts as letting go.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return false;
  // The wait made this thread the mutex's owner, and it gives that up at once.
  ReleaseMutex(holder.get());
  return true;
}

}  // namespace

bool HoldLock(const std::wstring& path, std::string& why_not) {
  const UniqueHandle held(CreateEventW(nullptr, TRUE, FALSE, kHeldEvent));
  const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent));
  if (!held || !release) {
    why_not = "cannot make the holder's events";
    return false;
  }
  // CreateEventW opens events that already exist, possibly still set from an earlier run, so both
  // are cleared before the child starts.
  ResetEvent(held.get());
  ResetEvent(release.get());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring command = L"\"" + SelfFile() + L"\" hold-child \"" + path + L"\"";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    why_not = "cannot start the holder";
    return false;
  }
  CloseHandle(info.hThread);
  const UniqueHandle holder(info.hProcess);
  const HANDLE waits[] = {held.get(), holder.get()};
  // Succeeds only when the held event fires first. If the child ends first or the time limit
  // passes, the call fails and the child is ended.
  if (WaitForMultipleObjects(2, waits, FALSE, kLimitMs) != WAIT_OBJECT_0) {
    why_not = "the holder did not take " + ToUtf8(path);
    TerminateProcess(holder.get(), 1);
    return false;
  }
  return true;
}

bool ReleaseLock(const std::wstring& path, std::string& why_not) {
  if (!EndHolder()) {
    why_not = "no holder ended";
    return false;
  }
  if (!IsFree(path)) {
    why_not = ToUtf8(path) + " is still held";
    return false;
  }
  return true;
}

void ReleaseAnyLock() {
  EndHolder();
}

int RunLockHolder(const std::wstring& path) {
  const UniqueHandle holder(CreateMutexW(nullptr, TRUE, kHolderMutex));
  const UniqueHandle held(OpenEventW(EVENT_MODIFY_STATE, FALSE, kHeldEvent));
  const UniqueHandle release(OpenEventW(SYNCHRONIZE, FALSE, kReleaseEvent));
  // Share mode 0 keeps every other opener out, and OPEN_ALWAYS creates the file when it is
  // missing.
  UniqueHandle lock(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!holder || !held || !release || !lock) return 1;
  SetEvent(held.get());
  WaitForSingleObject(release.get(), kLongestHoldMs);
  // The file is closed before the mutex is released, so by the time a waiting EndHolder returns,
  // IsFree can already open it.
  lock.Reset();
  ReleaseMutex(holder.get());
  return 0;
}

}  // namespace krumel::browser_tests
