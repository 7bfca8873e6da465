#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app/first_run_dialog.h"
#include "app/program.h"
#include "app/single_instance.h"
#include "app/system_main_window.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/process_start.h"
#include "settings/win32/registry_store.h"

namespace krumel {
namespace {

int RunProgram() {
  // A second start only brings the running one forward; it touches no setting and no log.
  SingleInstance instance;
  if (!instance.IsFirst()) {
    BringRunningInstanceToFront();
    return 0;
  }
  RegistryStore store;

  // The main window: its owner is created here, before the start-up dialog, and lives until
  // the process ends.
  SystemMainWindow main_window(store);
  std::function<void()> show_main_window = [&main_window] { main_window.Show(); };

  frmFirstRun first_run({.store = store,
                         .show_main_window = show_main_window,
                         .open_terms = [] { OpenTextInNotepad(ProgramFolder() + "\\Lizenz.txt"); },
                         .end_program = [] { EndProgram(); }});
  first_run.Show();
  return RunMessageLoop();
}

}  // namespace
}  // namespace krumel

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  krumel::LoadDllsFromTheSystemFolderOnly();
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);
  // The shell's link and mail handlers expect a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int exit_code = 0;
  try {
    exit_code = krumel::RunProgram();
  } catch (...) {
    exit_code = 1;
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exit_code;
}
