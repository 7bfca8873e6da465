#pragma once

#include <string>
#include <vector>

// The words of the dialog "Browser-Erweiterung": which browsers are connected now, and how to add
// the companion extension to each browser family.
namespace krumel {

// "Verbunden: " and the names joined by ", " ("Verbunden: Chrome, Firefox"); "Kein Browser
// verbunden" when there is none.
std::string ConnectedBrowsersText(const std::vector<std::string>& names);

// What the extension is for, in one or two sentences.
std::string ExtensionPurposeText();

// The steps for Chrome, Edge, Brave, Vivaldi, Opera and Chromium: developer mode, "Entpackte
// Erweiterung laden", the installed folder.
std::string ChromiumStepsText(const std::string& extension_folder);

// The steps for Firefox: the .xpi, and that release Firefox installs only signed extensions.
std::string FirefoxStepsText(const std::string& firefox_package);

}  // namespace krumel
