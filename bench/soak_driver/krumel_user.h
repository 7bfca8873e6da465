#pragma once

// What a user does with the running Krumel.exe during the soak, from outside: clicks its
// buttons, picks menu entries, selects rows, opens and closes its windows.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/krumel_process.h"

namespace krumel::soak {

// One row of the list: "Cookie Name" and "Cookie Status".
struct ListedRow {
  std::string name;
  std::string status;
};

class KrumelUser {
 public:
  explicit KrumelUser(const browser_tests::KrumelProcess& krumel) : krumel_(krumel) {}

  std::optional<std::vector<ListedRow>> Rows() const;
  // Selects the row of that name and clicks "Cookie sichern" or "Sicherung aufheben".
  bool Protect(const std::string& name) const;
  bool Unprotect(const std::string& name) const;
  // Clicks "Alle Cookies löschen".
  bool Sweep() const;
  // Opens "Optionen", which reads the deletion mode from the settings, and closes it with
  // "Speichern".
  bool ReloadOptions() const;
  // "Log Datei anzeigen", then closes the window "Cookie's Log".
  bool ViewLog() const;
  // "Log Datei löschen", then confirms the message that tells so.
  bool DeleteLog() const;

 private:
  bool SelectAndClick(const std::string& name, const wchar_t* button) const;
  bool PickMenuEntry(UINT command) const;
  HWND WaitForWindow(const wchar_t* class_name, const wchar_t* caption) const;

  const browser_tests::KrumelProcess& krumel_;
};

}  // namespace krumel::soak
