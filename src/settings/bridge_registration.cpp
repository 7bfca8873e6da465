/*
 * Builds the native-messaging host manifests that let a browser start the bridge, and takes a
 * registration away again. HostManifestName gives each family's file name, and HostManifestText
 * fills the fixed JSON fields, passing the two variable parts through JsonString.
 * RemoveBridgeRegistration walks kHostKeys and deletes only keys whose default value NamesSameFile
 * matches this program folder's manifest. It then deletes both manifest files. The registry and
 * file system arrive as interfaces.
 */
#include "settings/bridge_registration.h"

#include <cstdio>

namespace krumel {
namespace {

// A JSON string: quotes and backslashes escaped, control characters as \u00XX, everything else
// (UTF-8 included) as it is.
std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Folds one character to one character, ASCII only, so "C:/Prog/A.json" and "c:\prog\a.json"
// compare equal while UTF-8 bytes stay untouched.
char Folded(char c) {
  if (c == '/') return '\\';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

std::string_view HostManifestName(BrowserFamily family) {
  return family == BrowserFamily::kChromium ? "de.krumel.bridge.chromium.json"
                                            : "de.krumel.bridge.firefox.json";
}

std::string HostManifestText(BrowserFamily family, std::string_view bridge_path) {
  // Chromium admits origins, Firefox extension IDs; each manifest names only its own.
  const std::string allowed =
      family == BrowserFamily::kChromium
          ? "  \"allowed_origins\": [" +
                JsonString("chrome-extension://" + std::string(kChromiumExtensionId) + "/") + "]\n"
          : "  \"allowed_extensions\": [" + JsonString(kGeckoExtensionId) + "]\n";
  return "{\n"
         "  \"name\": " +
         JsonString(kBridgeHostName) +
         ",\n"
         "  \"description\": \"Krumel's: Verbindung zur Browser-Erweiterung\",\n"
         "  \"path\": " +
         JsonString(bridge_path) +
         ",\n"
         "  \"type\": \"stdio\",\n" +
         allowed + "}\n";
}

bool NamesSameFile(std::string_view value, std::string_view path) {
  // Folding keeps lengths, so differing sizes can never match; an empty value is refused so that
  // two empty texts never count as the same file.
  if (value.size() != path.size() || value.empty()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (Folded(value[i]) != Folded(path[i])) return false;
  }
  return true;
}

bool RemoveBridgeRegistration(HostKeyRegistry& registry, FileSystem& files,
                              const std::string& program_folder) {
  // A failure marks the result but does not stop the loop; every key and file is still tried.
  bool all_gone = true;
  for (const HostKey& key : kHostKeys) {
    const std::string manifest = JoinPath(program_folder, HostManifestName(key.family));
    const auto value = registry.DefaultValue(key.below_software);
    // A missing value, or one naming another program's path, skips the key without counting as a
    // failure.
    if (!value || !NamesSameFile(*value, manifest)) continue;
    if (!registry.DeleteKey(key.below_software)) all_gone = false;
  }
  // Both files are deleted whether or not any key named them; any status other than kFailed leaves
  // the result true.
  for (const BrowserFamily family : {BrowserFamily::kChromium, BrowserFamily::kFirefox}) {
    if (files.Delete(JoinPath(program_folder, HostManifestName(family))) == FileStatus::kFailed) {
      all_gone = false;
    }
  }
  return all_gone;
}

}  // namespace krumel
