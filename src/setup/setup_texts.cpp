/*
 * Builds the German texts the setup shows: reasons for system error codes, quoted names and window
 * titles. Every function builds a fresh string and keeps no state.
 */
#include "setup/setup_texts.h"

#include "setup/setup_names.h"

namespace krumel::setup {

// Codes that mean the same to the user share one text. Any other code is shown by its number: 87
// gives "Windows meldet den Fehler 87."
std::wstring ErrorReason(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return L"Der Zugriff wurde verweigert: Sie dürfen dort nicht schreiben.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return L"Auf dem Datenträger ist nicht genug Platz frei.";
    case ERROR_FILE_NOT_FOUND:
      return L"Die Datei wurde nicht gefunden.";
    case ERROR_PATH_NOT_FOUND:
      return L"Der Ordner wurde nicht gefunden.";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return L"Dort gibt es schon einen Ordner oder eine Datei dieses Namens.";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return L"Die Datei wird gerade von einem anderen Programm benutzt.";
    default:
      return L"Windows meldet den Fehler " + std::to_wstring(error) + L".";
  }
}

// U+201E opens and U+201C closes, the German pair of quotation marks.
std::wstring Quoted(std::wstring_view text) {
  return L"\u201E" + std::wstring(text) + L"\u201C";
}

std::wstring InstallTitle() {
  // The install title carries the version; the removal title does not.
  return std::wstring(kDisplayName) + L" " + kDisplayVersion + L" \u2013 Installation";
}

std::wstring UninstallTitle() {
  return std::wstring(kDisplayName) + L" \u2013 Deinstallation";
}

}  // namespace krumel::setup
