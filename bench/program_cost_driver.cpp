// program_cost_driver: the hands of bench/program-cost. It lives for the whole benchmark, so that
// starting it costs nothing in a measure, reads one command per line and answers each with one
// line, "ok ..." or "fail <why>", once the command is done:
//
//   ready              answers when the driver is up
//   settings PROTECTED MODUS ICONIFY FOLDER
//                      the settings of a finished first start (no terms dialog, no beep, no log
//                      deletion, the given "Modus" and "IconIfy"), the cookie folder, and the
//                      first PROTECTED names of FOLDER on the protected list
//   start              starts Krumel.exe; answers at once with its process id
//   window             waits for its main window
//   rows               the number of rows the list shows
//   row INDEX          the row's name, provider and status, tab-separated
//   protect INDEX      selects the row and clicks "Cookie sichern"
//   unprotect INDEX    selects the row and clicks "Sicherung aufheben"
//   end                closes the main window and waits until the program has ended
//
// Everything it does between two commands is what a user's hand does; the benchmark counts the
// processor time of Krumel.exe and the wineserver around it.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "driver/krumel_process.h"
#include "driver/remote_list_view.h"
#include "platform/win32/wide_text.h"
#include "settings/win32/registry_store.h"

namespace krumel {
namespace {

using browser_tests::KrumelProcess;
using browser_tests::RemoteListView;

class Driver {
 public:
  std::string Answer(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "settings") {
      int protected_count = 0;
      std::string modus;
      std::string iconify;
      std::string folder;
      words >> protected_count >> modus >> iconify >> std::ws;
      std::getline(words, folder);
      return Settings(folder, protected_count, modus, iconify);
    }
    if (verb == "ready") return "ok";
    if (verb == "start") return Start();
    if (verb == "window") return Window();
    if (verb == "end") return End();
    if (!krumel_) return "fail Krumel's does not run";
    const RemoteListView list(krumel_->Process(), krumel_->List());
    int index = -1;
    words >> index;
    if (verb == "rows") {
      return "ok " + std::to_string(SendMessageW(krumel_->List(), LVM_GETITEMCOUNT, 0, 0));
    }
    if (verb == "row") {
      const auto row = list.Row(index, 3);
      if (!row) return "fail no row " + std::to_string(index);
      return "ok " + (*row)[0] + "\t" + (*row)[1] + "\t" + (*row)[2];
    }
    if (verb == "protect" || verb == "unprotect") {
      if (!list.Select(index)) return "fail cannot select row " + std::to_string(index);
      const wchar_t* button = verb == "protect" ? L"Cookie sichern" : L"Sicherung aufheben";
      return krumel_->Click(krumel_->Button(button)) ? "ok" : "fail the button did not answer";
    }
    return "fail unknown command " + verb;
  }

 private:
  static std::string Settings(const std::string& folder, int protected_count,
                              const std::string& modus, const std::string& iconify) {
    RegistryStore store;
    store.DeleteApplication();
    for (const auto& [key, value] :
         {std::pair{"first", "1"}, {"Beep", "0"}, {"DelLog", "0"}, {"Counter", "0"}}) {
      store.SaveSetting(kSectionStartup, key, value);
    }
    store.SaveSetting(kSectionStartup, "Modus", modus);
    store.SaveSetting(kSectionStartup, "IconIfy", iconify);
    const HKEY shell_folders_parent = HKEY_CURRENT_USER;
    const std::wstring wide_folder = ToWide(folder);
    HKEY shell_folders = nullptr;
    if (RegCreateKeyExW(shell_folders_parent,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &shell_folders,
                        nullptr) != ERROR_SUCCESS) {
      return "fail cannot open the shell folders";
    }
    RegSetValueExW(shell_folders, L"Cookies", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(wide_folder.c_str()),
                   static_cast<DWORD>((wide_folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(shell_folders);

    // The folder's names in the order the list shows them; the first ones are protected.
    int protected_now = 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((wide_folder + L"\\*.txt").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more && protected_now < protected_count;
         more = FindNextFileW(search, &found)) {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      ++protected_now;
      store.SaveSetting(kSectionCookies, "CName" + std::to_string(protected_now),
                        ToUtf8(found.cFileName));
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    store.SaveSetting(kSectionCookies, "Items", std::to_string(protected_now));
    return "ok " + std::to_string(protected_now);
  }

  std::string Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + browser_tests::ProgramFile() + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      return "fail cannot start Krumel.exe";
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    krumel_.reset();
    return "ok " + std::to_string(info.dwProcessId);
  }

  std::string Window() {
    for (int tries = 0; tries < 600 && !krumel_; ++tries) {
      krumel_ = KrumelProcess::Find();
      if (!krumel_) Sleep(100);
    }
    return krumel_ ? "ok" : "fail no main window";
  }

  std::string End() {
    if (!krumel_) return "ok";
    const auto code = krumel_->Close(60000);
    krumel_.reset();
    return code ? "ok" : "fail it did not end";
  }

  std::optional<KrumelProcess> krumel_;
};

}  // namespace
}  // namespace krumel

int wmain() {
  krumel::Driver driver;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::printf("%s\n", driver.Answer(line).c_str());
    std::fflush(stdout);
  }
  return 0;
}
