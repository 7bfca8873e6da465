#include "setup/self_removal.h"

#include <cstdint>

#include "platform/win32/scoped_handle.h"
#include "setup/setup_names.h"
#include "setup/setup_paths.h"

namespace krumel::setup {

bool StartSelfRemoval(const std::wstring& running_exe, const std::wstring& install_dir,
                      const std::wstring& temp_dir) {
  const std::wstring copy =
      JoinPath(temp_dir, L"KrumelSetup-" + std::to_wstring(GetCurrentProcessId()) + L".exe");
  if (!CopyFileW(running_exe.c_str(), copy.c_str(), FALSE)) return false;

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const UniqueHandle delete_on_close(
      CreateFileW(copy.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherited,
                  OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &duplicate,
                       SYNCHRONIZE, TRUE, 0)) {
    if (!delete_on_close) DeleteFileW(copy.c_str());
    return false;
  }
  const UniqueHandle self(duplicate);
  // Both paths are quoted; the folder is the one this program lies in.
  std::wstring command_line = L"\"" + copy + L"\" /finish-removal \"" + install_dir + L"\" " +
                              std::to_wstring(reinterpret_cast<std::uintptr_t>(self.get()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The copy runs in the temporary folder so that it holds no handle on the program folder.
  if (!CreateProcessW(copy.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      temp_dir.c_str(), &startup, &process)) {
    // An open delete-on-close handle removes the copy as it closes.
    if (!delete_on_close) DeleteFileW(copy.c_str());
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool FinishSelfRemoval(HANDLE uninstaller, const std::wstring& install_dir) {
  WaitForSingleObject(uninstaller, 30'000);
  const std::wstring file = JoinPath(install_dir, kSetupExe);
  // The system may hold the ended program's file for a moment after the process is gone.
  bool deleted = false;
  for (int attempt = 0; attempt < 50 && !deleted; ++attempt) {
    deleted = DeleteFileW(file.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    if (!deleted) Sleep(100);
  }
  RemoveDirectoryW(install_dir.c_str());
  return deleted && GetFileAttributesW(install_dir.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace krumel::setup
