#pragma once

#include <windows.h>

#include <string>

// A running program cannot delete its own file. The uninstaller in the program folder therefore
// leaves a copy of itself in the temporary folder that waits for it to end, then deletes the
// uninstaller and the emptied folder. The copy is opened delete-on-close and that handle is
// inherited by the copy's own process, so the system deletes the copy when it ends.
namespace krumel::setup {

// Starts the copy. `running_exe` is this program, `install_dir` the program folder.
bool StartSelfRemoval(const std::wstring& running_exe, const std::wstring& install_dir,
                      const std::wstring& temp_dir);

// The copy's work: waits for `uninstaller` (a process handle) to end, then deletes
// "KrumelSetup.exe" in `install_dir` and the folder if that leaves it empty. Nothing else is
// deleted, whatever folder it is given.
bool FinishSelfRemoval(HANDLE uninstaller, const std::wstring& install_dir);

}  // namespace krumel::setup
