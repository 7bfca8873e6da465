// KrumelSetup.exe: installs Krumel's for the current user, and removes it again when the control
// panel runs it with "/uninstall".
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/dll_search.h"
#include "setup/command_line.h"
#include "setup/file_steps.h"
#include "setup/installer.h"
#include "setup/running_program.h"
#include "setup/self_removal.h"
#include "setup/setup_names.h"
#include "setup/setup_paths.h"
#include "setup/setup_texts.h"
#include "setup/setup_window.h"
#include "setup/shell_link.h"
#include "setup/uninstaller.h"

namespace krumel::setup {
namespace {

// Word 0 is the program's own path and is dropped; only the words after it are returned. The array
// comes back as one block, which LocalFree releases after the words have been copied.
std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
  LocalFree(words);
  return arguments;
}

// This check stands apart from the parser so that a command line the parser rejects still stays
// silent when "/quiet" appears anywhere. The comparison is ordinal and ignores case, so "/QUIET"
// matches too.
bool AsksForQuiet(const std::vector<std::wstring>& arguments) {
  for (const auto& argument : arguments) {
    if (CompareStringOrdinal(argument.c_str(), -1, L"/quiet", -1, TRUE) == CSTR_EQUAL) return true;
  }
  return false;
}

void Tell(const std::wstring& title, const std::wstring& text, UINT icon) {
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | icon);
}

// The program's path is both the application name and, quoted, the first word of its command line,
// so the program sees its own path as argument 0. It starts in the program folder. Both handles
// close at once, because the setup never waits for it.
bool StartProgram(const std::wstring& install_dir) {
  const std::wstring program = JoinPath(install_dir, kProgramExe);
  std::wstring command_line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      install_dir.c_str(), &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Files are copied from the folder the running setup lies in, and the setup passes itself on to be
// copied as the uninstaller. A quiet run cannot ask the user, so it stops with kExitProgramRunning
// while the program runs. The window instead checks again on each click, before it runs the task.
int RunInstall(HINSTANCE instance, const SetupCommand& command, const SetupPaths& paths) {
  const std::wstring self = RunningExePath();
  const InstallRequest request{paths, FolderOf(self), self};
  if (command.quiet) {
    if (FindRunningProgram() != nullptr) return kExitProgramRunning;
    NoProgress progress;
    return Install(request, progress).ok ? kExitDone : kExitFailed;
  }
  // The lambdas hold `request` and `paths` by reference; both outlive the window, because
  // RunSetupWindow returns only after its loop ends. An install has no log to keep, so the
  // check-box flag is ignored.
  return RunSetupWindow(
      instance, {.kind = SetupKind::kInstall,
                 .find_running_program = &FindRunningProgram,
                 .run = [&](bool, SetupProgress& progress) { return Install(request, progress); },
                 .start_program = [&] { return StartProgram(paths.install_dir); }});
}

// `outcome` lives outside both branches, so the self-removal check below sees the result of either
// path. In window mode the lambda fills it in. It stays default-built when the user cancels before
// anything runs.
int RunUninstall(HINSTANCE instance, const SetupCommand& command, const SetupPaths& paths) {
  const std::wstring self = RunningExePath();
  UninstallOutcome outcome;
  int exit_code = kExitFailed;
  if (command.quiet) {
    if (FindRunningProgram() != nullptr) return kExitProgramRunning;
    NoProgress progress;
    // A quiet removal never keeps the log.
    outcome = Uninstall({paths, false, self}, progress);
    exit_code = outcome.ok ? kExitDone : kExitFailed;
  } else {
    exit_code = RunSetupWindow(instance,
                               {.kind = SetupKind::kUninstall,
                                .offer_keep_log = FileExists(JoinPath(paths.install_dir, kLogFile)),
                                .find_running_program = &FindRunningProgram,
                                .run = [&](bool keep_log, SetupProgress& progress) -> SetupOutcome {
                                  outcome = Uninstall({paths, keep_log, self}, progress);
                                  return outcome;
                                },
                                .start_program = nullptr});
  }
  // The uninstaller's own file cannot be deleted while it runs. A copy in the temporary folder is
  // started to remove it, and the emptied folder, once this process has ended.
  if (outcome.setup_exe_left) {
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW returns 0 on failure. When the buffer is too small, it returns the size it
    // would need. The buffer holds MAX_PATH characters plus the NUL, so a length above MAX_PATH
    // means the path did not fit.
    const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
    if (length == 0 || length > MAX_PATH ||
        !StartSelfRemoval(self, paths.install_dir, std::wstring(temp, length))) {
      // A quiet run reports only through its exit code.
      if (!command.quiet) {
        Tell(UninstallTitle(),
             L"Die Datei " + Quoted(JoinPath(paths.install_dir, kSetupExe)) +
                 L" konnte nicht gel\u00F6scht werden. Sie k\u00F6nnen sie selbst l\u00F6schen.",
             MB_ICONWARNING);
      }
    }
  }
  return exit_code;
}

int Run(HINSTANCE instance) {
  const auto arguments = Arguments();
  const auto command = ParseSetupCommand(arguments);
  if (!command) {
    // A command line the parser rejects shows the usage text unless "/quiet" was given. Either way
    // the exit code is kExitBadCommandLine.
    if (!AsksForQuiet(arguments)) {
      Tell(InstallTitle(),
           L"Aufruf: KrumelSetup.exe [/uninstall] [/quiet]\n\n"
           L"Ohne Angabe wird Krumel's f\u00FCr diesen Benutzer installiert.\n"
           L"/uninstall  entfernt Krumel's wieder.\n"
           L"/quiet  arbeitet ohne Fragen und Fenster; der R\u00FCckgabewert ist 0, wenn alles "
           L"geklappt hat.",
           MB_ICONINFORMATION);
    }
    return kExitBadCommandLine;
  }
  // The temporary copy started by StartSelfRemoval comes back here with "/finish-removal". It
  // needs no COM, no controls and no folder lookups, because its command line carries the folder
  // and the numeric value of an inherited process handle to the uninstaller. That handle was
  // duplicated as inheritable and the copy was started with handle inheritance, so the same number
  // is valid in this process.
  if (command->mode == SetupMode::kFinishRemoval) {
    return FinishSelfRemoval(reinterpret_cast<HANDLE>(command->waited_handle), command->removal_dir)
               ? kExitDone
               : kExitFailed;
  }

  // Declared here, so it stays in scope until Run returns, across the whole install or removal.
  ComScope com;
  // ICC_STANDARD_CLASSES registers the common-controls versions of the standard button, static and
  // list box classes the setup window uses.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const auto paths = SystemSetupPaths();
  if (!paths) {
    if (!command->quiet) {
      Tell(InstallTitle(),
           L"Die Ordner dieses Benutzers (Programme im Startmen\u00FC, lokale Anwendungsdaten) "
           L"k\u00F6nnen nicht ermittelt werden.",
           MB_ICONERROR);
    }
    return kExitFailed;
  }
  // Any mode other than kInstall reaching this point goes to RunUninstall.
  return command->mode == SetupMode::kInstall ? RunInstall(instance, *command, *paths)
                                              : RunUninstall(instance, *command, *paths);
}

}  // namespace
}  // namespace krumel::setup

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  krumel::LoadDllsFromTheSystemFolderOnly();
  return krumel::setup::Run(instance);
}
