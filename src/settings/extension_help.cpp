/*
 * Produces the German texts of the browser-extension dialog: the line of connected browsers, the
 * extension's purpose and the install steps per browser family. The installed folder or package
 * path is appended exactly as given.
 */
#include "settings/extension_help.h"

namespace krumel {

std::string ConnectedBrowsersText(const std::vector<std::string>& names) {
  if (names.empty()) return "Kein Browser verbunden";
  std::string text = "Verbunden: ";
  // The separator goes before every name but the first, so {"Chrome", "Firefox"} gives "Verbunden:
  // Chrome, Firefox".
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

std::string ExtensionPurposeText() {
  return "Mit der Erweiterung sieht Krumel's die Cookies eines Browsers, während er läuft, und "
         "löscht sie dort. Sie liest keine Seiten, sendet nichts ins Netz und löscht nichts von "
         "sich aus.";
}

std::string ChromiumStepsText(const std::string& extension_folder) {
  return "1. chrome://extensions öffnen (in Edge: edge://extensions).\n"
         "2. Oben rechts den Entwicklermodus einschalten.\n"
         "3. \u201EEntpackte Erweiterung laden\u201C wählen und diesen Ordner angeben:\n" +
         extension_folder;
}

// The package path stands on its own line, between the instruction and the note on signing.
std::string FirefoxStepsText(const std::string& firefox_package) {
  return "Unter about:addons über das Zahnrad \u201EAdd-on aus Datei installieren\u201C die Datei "
         "wählen:\n" +
         firefox_package +
         "\nDas Standard-Firefox installiert nur von Mozilla signierte Erweiterungen und braucht "
         "eine signierte Kopie. Firefox ESR und Developer Edition laden diese Datei, wenn in "
         "about:config xpinstall.signatures.required auf false steht.";
}

}  // namespace krumel
