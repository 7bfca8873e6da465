#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

// How the browsers find the bridge: the companion extension's browser starts KrumelBridge.exe
// through a host manifest in the program folder, which a registry key of each browser names. The
// setup writes them; the setup's removal and the program's own uninstall take them away again.
namespace krumel {

inline constexpr std::string_view kBridgeHostName = "de.krumel.bridge";
inline constexpr std::string_view kBridgeExe = "KrumelBridge.exe";
// The unpacked extension (loaded in developer mode) and its Firefox package, in the program
// folder.
inline constexpr std::string_view kExtensionFolder = "Browser-Erweiterung";
inline constexpr std::string_view kFirefoxPackage = "Krumel-Firefox.xpi";
// The extension's identity (extension/IDS.md): the Chromium ID fixed by its key, the gecko ID.
inline constexpr std::string_view kChromiumExtensionId = "hdhaallipdfilgigiggfbkgjjahpghbh";
inline constexpr std::string_view kGeckoExtensionId = "krumel@krumel.de";

enum class BrowserFamily { kChromium, kFirefox };

// A browser's key, below HKEY_CURRENT_USER\Software, whose default value is the full path of the
// host manifest that browser reads.
struct HostKey {
  std::string_view below_software;
  BrowserFamily family;
};
inline constexpr std::array<HostKey, 4> kHostKeys = {{
    {"Google\\Chrome\\NativeMessagingHosts\\de.krumel.bridge", BrowserFamily::kChromium},
    {"Microsoft\\Edge\\NativeMessagingHosts\\de.krumel.bridge", BrowserFamily::kChromium},
    {"Chromium\\NativeMessagingHosts\\de.krumel.bridge", BrowserFamily::kChromium},
    {"Mozilla\\NativeMessagingHosts\\de.krumel.bridge", BrowserFamily::kFirefox},
}};

// The host manifest's file name in the program folder: one per family.
std::string_view HostManifestName(BrowserFamily family);

// The host manifest for `family`, naming the bridge at `bridge_path` (UTF-8) and admitting the
// companion extension alone.
std::string HostManifestText(BrowserFamily family, std::string_view bridge_path);

// Whether a key's value names the file at `path`: Windows paths compare without regard to the
// case of ASCII letters or to the kind of slash.
bool NamesSameFile(std::string_view value, std::string_view path);

// The browsers' host keys as the program's own uninstall sees them.
class HostKeyRegistry {
 public:
  virtual ~HostKeyRegistry() = default;
  // The default value of the key below HKEY_CURRENT_USER\Software; nothing when the key or its
  // text value is missing.
  virtual std::optional<std::string> DefaultValue(std::string_view below_software) = 0;
  // Removes the key; true when it is gone.
  virtual bool DeleteKey(std::string_view below_software) = 0;
};

// Takes the bridge's registration away: every host key that names a manifest in
// `program_folder`, then those manifests. A key that names another path belongs to another
// program and stays. True when nothing of it is left.
bool RemoveBridgeRegistration(HostKeyRegistry& registry, FileSystem& files,
                              const std::string& program_folder);

}  // namespace krumel
