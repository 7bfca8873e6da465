/*
 * Removes the program for the current user in a fixed order and reports the result as an outcome
 * with a message for the user. The log is handled first, and a failure to keep it stops
 * everything. After that, each failed removal is collected instead of stopping the run, and the
 * collected list becomes the message. The control panel entry is removed last, and only when
 * nothing was left behind. Each phase is announced through the progress sink before it runs.
 */
#include "setup/uninstaller.h"

#include <windows.h>

#include <vector>

#include "setup/bridge_registration_steps.h"
#include "setup/file_steps.h"
#include "setup/setup_names.h"
#include "setup/setup_texts.h"
#include "setup/uninstall_entry.h"

namespace krumel::setup {
// Tries the plain name first, then numbers from 2 upward until a name is unused: with the plain
// name and "(2)" both taken, the result ends in " (3).log".
std::wstring KeptLogPath(const std::wstring& folder) {
  std::wstring path = JoinPath(folder, std::wstring(kKeptLogStem) + L".log");
  for (int number = 2; GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; ++number) {
    path =
        JoinPath(folder, std::wstring(kKeptLogStem) + L" (" + std::to_wstring(number) + L").log");
  }
  return path;
}

UninstallOutcome Uninstall(const UninstallRequest& request, SetupProgress& progress) {
  const SetupPaths& paths = request.paths;
  UninstallOutcome outcome;
  std::vector<std::wstring> left;

  // The log goes first: when it cannot be kept as asked, nothing else is removed yet.
  const std::wstring log = JoinPath(paths.install_dir, kLogFile);
  // With no log there is nothing to ask about, so nothing is moved or deleted for it.
  if (FileExists(log)) {
    if (request.keep_log) {
      progress.Step(L"Protokoll in den Ordner Dokumente verschieben");
      const std::wstring kept = KeptLogPath(paths.documents_dir);
      // Without a Documents folder the move is not tried, and the failure is reported as a missing
      // path. MOVEFILE_COPY_ALLOWED lets the move cross drives by copying and then deleting.
      if (paths.documents_dir.empty() ||
          !MoveFileExW(log.c_str(), kept.c_str(), MOVEFILE_COPY_ALLOWED)) {
        const DWORD error = paths.documents_dir.empty() ? ERROR_PATH_NOT_FOUND : GetLastError();
        outcome.message = L"Das Protokoll " + Quoted(log) + L" kann nicht nach " + Quoted(kept) +
                          L" verschoben werden.\n" + ErrorReason(error) + L"\n\n" + kDisplayName +
                          L" wurde nicht entfernt.";
        // Returns before anything else is touched and without setting ok, so the program stays
        // installed.
        return outcome;
      }
      outcome.kept_log = kept;
    } else {
      progress.Step(L"Protokoll löschen");
      if (!DeleteFileIfThere(log)) left.push_back(log);
    }
  }

  progress.Step(L"Verknüpfungen entfernen");
  // Covers both the Programs shortcut and the start-up shortcut; an empty folder path is skipped.
  for (const auto* folder : {&paths.programs_dir, &paths.startup_dir}) {
    if (folder->empty()) continue;
    const std::wstring link = JoinPath(*folder, kShortcutFile);
    if (!DeleteFileIfThere(link)) left.push_back(link);
  }

  // The browsers' keys first: without them no browser starts the bridge that is about to go.
  progress.Step(L"Browser-Erweiterung und ihre Anmeldung bei den Browsern entfernen");
  for (auto& item : RemoveBridgeAndExtension(paths)) left.push_back(std::move(item));

  progress.Step(L"Programmdateien löschen: " + paths.install_dir);
  for (const wchar_t* name : kProgramFiles) {
    const std::wstring file = JoinPath(paths.install_dir, name);
    if (!DeleteFileIfThere(file)) left.push_back(file);
  }
  const std::wstring uninstaller = JoinPath(paths.install_dir, kSetupExe);
  // A running program's file cannot be deleted. So when this uninstaller runs from the program
  // folder, its own file and the folder stay, and the outcome records that.
  if (!request.running_exe.empty() && SamePath(request.running_exe, uninstaller)) {
    outcome.setup_exe_left = true;
  } else {
    if (!DeleteFileIfThere(uninstaller)) left.push_back(uninstaller);
    // Only an empty folder goes: files the user put there stay with it.
    RemoveDirectoryW(paths.install_dir.c_str());
  }

  progress.Step(L"Einstellungen löschen");
  // A settings failure joins the list under its full key name, as the user would find it.
  if (DeleteRegistryTree(paths.settings_key) != ERROR_SUCCESS) {
    left.push_back(L"HKEY_CURRENT_USER\\" + paths.settings_key);
  }

  // Any leftover stops the removal here, before the control panel entry goes. Each item is listed
  // on its own indented line.
  if (!left.empty()) {
    outcome.message = L"Folgendes konnte nicht entfernt werden:\n";
    for (const auto& item : left) outcome.message += L"  " + item + L"\n";
    outcome.message +=
        L"\nBitte beenden Sie alle Programme, die darauf zugreifen, und wählen Sie " +
        std::wstring(kDisplayName) + L" dann noch einmal in der Softwareliste der Systemsteuerung.";
    return outcome;
  }

  progress.Step(L"Eintrag aus der Softwareliste der Systemsteuerung entfernen");
  // A missing entry counts as removed.
  if (const DWORD error = DeleteRegistryTree(paths.uninstall_key); error != ERROR_SUCCESS) {
    outcome.message =
        L"Der Eintrag in der Softwareliste kann nicht entfernt werden.\n" + ErrorReason(error);
    return outcome;
  }

  progress.Step(L"Fertig.");
  outcome.ok = true;
  outcome.message = std::wstring(kDisplayName) + L" ist entfernt.";
  if (!outcome.kept_log.empty()) {
    outcome.message += L"\nIhr Protokoll liegt jetzt unter " + Quoted(outcome.kept_log) + L".";
  }
  return outcome;
}

}  // namespace krumel::setup
