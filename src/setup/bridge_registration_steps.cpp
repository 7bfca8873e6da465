/*
 * Builds the paths and registry places for the browser bridge and writes or removes them.
 * HostKeyPlaces pairs each entry of kHostKeys with the manifest path of its browser family.
 * WriteHostManifests and RegisterHostKey record their changes in the rollback log, so a failed
 * install undoes them. RemoveBridgeAndExtension removes an installation without any log and
 * returns what stayed behind.
 */
#include "setup/bridge_registration_steps.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "settings/win32/host_key_registry.h"
#include "setup/file_steps.h"
#include "setup/uninstall_entry.h"

namespace krumel::setup {
namespace {

// The manifest lies in the install folder under a per-family name; registration, removal and the
// leftover check all compare against this same path.
std::wstring ManifestPath(const SetupPaths& paths, BrowserFamily family) {
  return JoinPath(paths.install_dir, ToWide(HostManifestName(family)));
}

}  // namespace

std::wstring ExtensionFolder(const std::wstring& folder) {
  return JoinPath(folder, ToWide(kExtensionFolder));
}

std::wstring FirefoxPackage(const std::wstring& folder) {
  return JoinPath(folder, ToWide(kFirefoxPackage));
}

std::wstring BridgeExe(const std::wstring& folder) {
  return JoinPath(folder, ToWide(kBridgeExe));
}

std::vector<HostKeyPlace> HostKeyPlaces(const SetupPaths& paths) {
  std::vector<HostKeyPlace> places;
  for (const HostKey& key : kHostKeys) {
    places.push_back({JoinPath(paths.software_key, ToWide(key.below_software)),
                      ManifestPath(paths, key.family)});
  }
  return places;
}

DWORD WriteHostManifests(const SetupPaths& paths, RollbackLog& log) {
  const std::string bridge = ToUtf8(BridgeExe(paths.install_dir));
  for (const BrowserFamily family : {BrowserFamily::kChromium, BrowserFamily::kFirefox}) {
    if (const DWORD error =
            WriteNewFile(ManifestPath(paths, family), HostManifestText(family, bridge), log);
        error != ERROR_SUCCESS) {
      return error;
    }
  }
  return ERROR_SUCCESS;
}

// A missing key is always written. An existing key is taken over only when its unnamed text value
// names our manifest. The outcome is set before the write, so on a write error the caller sees
// kWritten together with the error code.
DWORD RegisterHostKey(const HostKeyPlace& place, RollbackLog& log, HostKeyWrite& outcome) {
  if (RegistryKeyExists(place.key_path)) {
    std::wstring named;
    for (const RegistryValue& value : ReadRegistryValues(place.key_path)) {
      if (const auto* text = std::get_if<std::wstring>(&value.data); value.name.empty() && text) {
        named = *text;
      }
    }
    // An empty key or one without a text value is no trace of ours either: it stays.
    if (!NamesSameFile(ToUtf8(named), ToUtf8(place.manifest))) {
      outcome = HostKeyWrite::kOtherProgram;
      return ERROR_SUCCESS;
    }
  }
  outcome = HostKeyWrite::kWritten;
  return WriteRegistryValues(place.key_path, {{L"", place.manifest}}, log);
}

std::vector<std::wstring> RemoveBridgeAndExtension(const SetupPaths& paths) {
  std::vector<std::wstring> left;
  UserHostKeys keys(ToUtf8(paths.software_key));
  Win32FileSystem files;
  // When the shared removal reports failure, the keys that still name our manifest and the
  // manifest files that remain are collected for the caller. The bridge and the package are
  // deleted either way.
  if (!RemoveBridgeRegistration(keys, files, ToUtf8(paths.install_dir))) {
    for (const HostKey& key : kHostKeys) {
      const auto value = keys.DefaultValue(key.below_software);
      if (value && NamesSameFile(*value, ToUtf8(ManifestPath(paths, key.family)))) {
        left.push_back(L"HKEY_CURRENT_USER\\" +
                       JoinPath(paths.software_key, ToWide(key.below_software)));
      }
    }
    for (const BrowserFamily family : {BrowserFamily::kChromium, BrowserFamily::kFirefox}) {
      if (FileExists(ManifestPath(paths, family))) left.push_back(ManifestPath(paths, family));
    }
  }
  for (const std::wstring& file :
       {BridgeExe(paths.install_dir), FirefoxPackage(paths.install_dir)}) {
    if (!DeleteFileIfThere(file)) left.push_back(file);
  }
  // DeleteFolderTree counts a missing folder as done, so only a folder that stays is reported.
  if (const std::wstring folder = ExtensionFolder(paths.install_dir); !DeleteFolderTree(folder)) {
    left.push_back(folder);
  }
  return left;
}

}  // namespace krumel::setup
