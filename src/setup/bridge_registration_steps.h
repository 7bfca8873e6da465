#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/bridge_registration.h"
#include "setup/rollback_log.h"
#include "setup/setup_paths.h"

// The companion extension's side of the install: its files in the program folder, and, with the
// bridge, one host manifest per browser family and the browsers' keys that name them.
namespace krumel::setup {

// The files of the extension beside the program: the unpacked folder and the Firefox package.
std::wstring ExtensionFolder(const std::wstring& folder);
std::wstring FirefoxPackage(const std::wstring& folder);
std::wstring BridgeExe(const std::wstring& folder);

struct HostKeyPlace {
  std::wstring key_path;  // below HKEY_CURRENT_USER
  std::wstring manifest;  // the host manifest its default value names
};
// The four browsers' keys of the installation in `paths`.
std::vector<HostKeyPlace> HostKeyPlaces(const SetupPaths& paths);

// Writes the host manifests for the bridge installed in the program folder.
DWORD WriteHostManifests(const SetupPaths& paths, RollbackLog& log);

enum class HostKeyWrite { kWritten, kOtherProgram };
// Sets the key's default value to the manifest's path. A key that names another file belongs to
// another program: it is left as it is. A rollback deletes a key made here and puts back an
// earlier value.
DWORD RegisterHostKey(const HostKeyPlace& place, RollbackLog& log, HostKeyWrite& outcome);

// Removes the bridge's keys and manifests and the extension's files from the program folder. Keys
// of other programs stay. Gives what could not be removed.
std::vector<std::wstring> RemoveBridgeAndExtension(const SetupPaths& paths);

}  // namespace krumel::setup
