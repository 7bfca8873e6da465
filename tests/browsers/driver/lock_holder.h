#pragma once

// A stand-in for a running Windows browser: a process of its own that holds the browser's lock
// file open without sharing it, as the browser does while it runs, until it is told to end.
// It outlives the step that started it, so a real browser can visit while the lock is held.

#include <string>

namespace krumel::browser_tests {

// Starts the holder and waits until it holds `path` (created when missing).
bool HoldLock(const std::wstring& path, std::string& why_not);
// Tells the holder to end and waits until `path` is free.
bool ReleaseLock(const std::wstring& path, std::string& why_not);
// Tells a holder that may still run to end, for the clean-up after a failed run.
void ReleaseAnyLock();

// The holder process itself: holds `path` until released; its exit code.
int RunLockHolder(const std::wstring& path);

}  // namespace krumel::browser_tests
