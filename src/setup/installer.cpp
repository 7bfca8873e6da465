/*
 * Runs a whole install as a chain of steps on one RollbackLog: program files, extension files, the
 * Start menu shortcut, the bridge registration, then the control panel entry. Each step returns a
 * failure text or nothing. The first failure rolls back everything logged so far; only a full run
 * commits, which also deletes the moved-aside old files. installed_bytes_ adds up the installed
 * file sizes for the entry, so the entry has to be written last.
 */
#include "setup/installer.h"

#include <windows.h>

#include <cstdint>

#include "platform/win32/wide_text.h"
#include "setup/bridge_registration_steps.h"
#include "setup/file_steps.h"
#include "setup/rollback_log.h"
#include "setup/setup_names.h"
#include "setup/setup_texts.h"
#include "setup/shell_link.h"
#include "setup/uninstall_entry.h"

namespace krumel::setup {
namespace {

// A Win32 error wrapped in an HRESULT gets the same text as a plain error code. Any other value is
// shown as eight hex digits such as "0x80004005"; with "0x" and the terminator that is 11
// characters, within the 16 of the buffer.
std::wstring ReasonOf(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
    return ErrorReason(static_cast<DWORD>(HRESULT_CODE(result)));
  }
  wchar_t code[16];
  wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(result));
  return std::wstring(L"Windows meldet den Fehler ") + code + L".";
}

class InstallRun {
 public:
  InstallRun(const InstallRequest& request, SetupProgress& progress)
      : request_(request), paths_(request.paths), progress_(progress) {}

  // The order matters: RegisterBridge needs the bridge copied first, and RegisterEntry needs the
  // byte total from both copy steps.
  SetupOutcome Run() {
    if (auto failure = CopyProgramFolder()) return Fail(*failure);
    if (auto failure = CopyExtension()) return Fail(*failure);
    if (auto failure = MakeShortcut()) return Fail(*failure);
    if (auto failure = RegisterBridge()) return Fail(*failure);
    if (auto failure = RegisterEntry()) return Fail(*failure);
    // The commit comes only after every step succeeded, so backups of replaced files survive until
    // then.
    log_.Commit();
    progress_.Step(L"Fertig.");
    return {true, std::wstring(kDisplayName) + L" " + kDisplayVersion +
                      L" ist installiert. Sie finden es im Startmenü unter " +
                      Quoted(kDisplayName) + L"."};
  }

 private:
  using Failure = std::optional<std::wstring>;

  Failure CopyProgramFolder() {
    progress_.Step(L"Programmordner anlegen: " + paths_.install_dir);
    if (const DWORD error = CreateFolderTree(paths_.install_dir, log_); error != ERROR_SUCCESS) {
      return L"Der Programmordner " + Quoted(paths_.install_dir) +
             L" kann nicht angelegt werden.\n" + ErrorReason(error);
    }
    // Running the installed setup again installs from the program folder itself: its files
    // are already in place.
    const bool in_place = SamePath(request_.source_dir, paths_.install_dir);
    for (const wchar_t* name : kProgramFiles) {
      const std::wstring target = JoinPath(paths_.install_dir, name);
      if (!in_place) {
        if (auto failure = Copy(JoinPath(request_.source_dir, name), target, name)) {
          return failure;
        }
      }
      // The size is read from the target in both cases, so an in-place run still counts the files;
      // an unreadable file adds 0.
      installed_bytes_ += FileSize(target);
    }
    const std::wstring uninstaller = JoinPath(paths_.install_dir, kSetupExe);
    // No copy is made when the running setup already is the installed uninstaller, but its size is
    // still counted.
    if (!SamePath(request_.setup_exe, uninstaller)) {
      if (auto failure = Copy(request_.setup_exe, uninstaller, kSetupExe)) return failure;
    }
    installed_bytes_ += FileSize(uninstaller);
    return std::nullopt;
  }

  // The unpacked extension folder and the Firefox package; the bridge when the program's files
  // hold one.
  Failure CopyExtension() {
    const std::wstring source_folder = ExtensionFolder(request_.source_dir);
    const std::wstring target_folder = ExtensionFolder(paths_.install_dir);
    const bool in_place = SamePath(request_.source_dir, paths_.install_dir);
    const auto files = FilesBelow(source_folder);
    // An empty or missing extension source folder is an error, even when installing in place.
    if (files.empty()) {
      return L"Der Ordner " + Quoted(source_folder) + L" mit der Browser-Erweiterung fehlt.\n" +
             ErrorReason(ERROR_PATH_NOT_FOUND);
    }
    for (const auto& file : files) {
      const std::wstring target = JoinPath(target_folder, file);
      if (!in_place) {
        // Each file's subfolder is created as needed; folders that already exist are not logged
        // and so stay on rollback.
        if (const DWORD error = CreateFolderTree(FolderOf(target), log_); error != ERROR_SUCCESS) {
          return L"Der Ordner " + Quoted(FolderOf(target)) + L" kann nicht angelegt werden.\n" +
                 ErrorReason(error);
        }
        const std::wstring shown = JoinPath(ToWide(kExtensionFolder), file);
        if (auto failure = Copy(JoinPath(source_folder, file), target, shown.c_str())) {
          return failure;
        }
      }
      installed_bytes_ += FileSize(target);
    }
    const std::wstring package = ToWide(kFirefoxPackage);
    const std::wstring bridge = ToWide(kBridgeExe);
    for (const std::wstring& name : {package, bridge}) {
      const std::wstring target = JoinPath(paths_.install_dir, name);
      if (!in_place) {
        const std::wstring source = JoinPath(request_.source_dir, name);
        // The bridge is optional and is skipped when its source is missing. A missing package
        // makes PlaceFile fail with ERROR_FILE_NOT_FOUND.
        if (name == bridge && !FileExists(source)) continue;
        if (auto failure = Copy(source, target, name.c_str())) return failure;
      }
      installed_bytes_ += FileSize(target);
    }
    return std::nullopt;
  }

  // With the bridge in place, the browsers learn where it is.
  Failure RegisterBridge() {
    // Without the bridge file in the install folder, nothing is registered and the step succeeds.
    if (!FileExists(BridgeExe(paths_.install_dir))) return std::nullopt;
    progress_.Step(L"Browser-Erweiterung bei den Browsern anmelden");
    if (const DWORD error = WriteHostManifests(paths_, log_); error != ERROR_SUCCESS) {
      return L"Die Beschreibung der Verbindung zur Browser-Erweiterung kann nicht nach " +
             Quoted(paths_.install_dir) + L" geschrieben werden.\n" + ErrorReason(error);
    }
    for (const HostKeyPlace& place : HostKeyPlaces(paths_)) {
      HostKeyWrite outcome = HostKeyWrite::kWritten;
      // outcome starts as kWritten for each key; a key of another program becomes a progress line,
      // not a failure.
      if (const DWORD error = RegisterHostKey(place, log_, outcome); error != ERROR_SUCCESS) {
        return L"Der Schlüssel " + Quoted(L"HKEY_CURRENT_USER\\" + place.key_path) +
               L" kann nicht geschrieben werden.\n" + ErrorReason(error);
      }
      if (outcome == HostKeyWrite::kOtherProgram) {
        progress_.Step(
            L"Schlüssel eines anderen Programms bleibt unverändert: HKEY_CURRENT_USER\\" +
            place.key_path);
      }
    }
    return std::nullopt;
  }

  // `name` is used only in the messages; an extension file is shown with the extension folder in
  // front of it.
  Failure Copy(const std::wstring& source, const std::wstring& target, const wchar_t* name) {
    progress_.Step(std::wstring(L"Datei kopieren: ") + name);
    if (const DWORD error = PlaceFile(source, target, log_); error != ERROR_SUCCESS) {
      return L"Die Datei " + Quoted(name) + L" kann nicht nach " + Quoted(paths_.install_dir) +
             L" kopiert werden.\n" + ErrorReason(error);
    }
    return std::nullopt;
  }

  Failure MakeShortcut() {
    const std::wstring link = JoinPath(paths_.programs_dir, kShortcutFile);
    progress_.Step(L"Verknüpfung im Startmenü anlegen: " + link);
    const auto failed = [&](const std::wstring& reason) -> Failure {
      return L"Die Verknüpfung " + Quoted(link) + L" kann nicht angelegt werden.\n" + reason;
    };
    if (const DWORD error = CreateFolderTree(paths_.programs_dir, log_); error != ERROR_SUCCESS) {
      return failed(ErrorReason(error));
    }
    // The old shortcut is moved aside first, so a rollback puts it back and a commit deletes it.
    if (const DWORD error = MoveAsideExisting(link, log_); error != ERROR_SUCCESS) {
      return failed(ErrorReason(error));
    }
    const std::wstring program = JoinPath(paths_.install_dir, kProgramExe);
    const HRESULT result = CreateShortcut({.link_path = link,
                                           .target = program,
                                           .working_folder = paths_.install_dir,
                                           .icon_file = program,
                                           .description = L"Cookie-Monitor"});
    // A failed CreateShortcut may leave a file behind. It is deleted here, because its rollback
    // deletion is registered only on success.
    if (FAILED(result)) {
      DeleteFileW(link.c_str());
      return failed(ReasonOf(result));
    }
    DeleteOnRollBack(link, log_);
    return std::nullopt;
  }

  Failure RegisterEntry() {
    progress_.Step(L"In der Softwareliste der Systemsteuerung eintragen");
    // installed_bytes_ is complete here because both copy steps ran before this step.
    const auto values = UninstallEntryValues(paths_.install_dir, installed_bytes_);
    if (const DWORD error = WriteRegistryValues(paths_.uninstall_key, values, log_);
        error != ERROR_SUCCESS) {
      return L"Der Eintrag in der Softwareliste kann nicht angelegt werden.\n" + ErrorReason(error);
    }
    return std::nullopt;
  }

  SetupOutcome Fail(const std::wstring& reason) {
    // The rollback runs before the outcome is built, so the returned text describes a system left
    // as it was.
    progress_.Step(L"Fehler. Alle bisherigen Schritte werden rückgängig gemacht.");
    log_.RollBack();
    progress_.Step(L"Rückgängig gemacht.");
    return {false, reason + L"\n\n" + kDisplayName +
                       L" wurde nicht installiert; Ihr System ist wie vorher."};
  }

  const InstallRequest& request_;
  const SetupPaths& paths_;
  SetupProgress& progress_;
  RollbackLog log_;
  std::uint64_t installed_bytes_ = 0;
};

}  // namespace

SetupOutcome Install(const InstallRequest& request, SetupProgress& progress) {
  return InstallRun(request, progress).Run();
}

}  // namespace krumel::setup
