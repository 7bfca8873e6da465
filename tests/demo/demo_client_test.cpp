// The demo client with the real program, as ./run --demo runs them: Krumel.exe starts for the
// first time from a folder of the test's own, the demo client agrees to its terms and has the
// sites set their cookies through the system's internet library, and Krumel's lists each new
// cookie file with its site and logs it. Cookie files that were there before are left alone; the
// new ones and the program's settings are removed at the end.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/window_names.h"
#include "demo/demo_sites.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/file_system.h"
#include "platform/win32/win32_file_system.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"
#include "settings/win32/registry_store.h"
#include "settings/win32/shell_folders_win32.h"
#include "win32/child_processes.h"
#include "win32/scratch_folder.h"

#include "remote_list_view.h"

namespace krumel::demo_tests {
namespace {

// The build folder: this program lies in its tests\demo.
std::filesystem::path BuildFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path().parent_path().parent_path();
}

UniqueHandle StartProcess(std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return UniqueHandle();
  }
  CloseHandle(started.hThread);
  return UniqueHandle(started.hProcess);
}

std::optional<DWORD> WaitForExit(const UniqueHandle& process, DWORD limit_ms) {
  if (WaitForSingleObject(process.get(), limit_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  return code;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The texts of the list's rows by their first column, the cookie file's name.
std::map<std::string, std::vector<std::string>> RowsByName(HWND list) {
  std::map<std::string, std::vector<std::string>> rows;
  for (auto& row : RowsOfRemoteList(list, 5)) rows[row[0]] = std::move(row);
  return rows;
}

class DemoClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Krumel's first start: it asks for the terms of use.
    store.DeleteApplication();
    ProgramState state;
    LookUpShellFolders(state);
    cookie_folder = state.CookiePath;
    ASSERT_FALSE(cookie_folder.empty()) << "no \"Cookies\" shell folder";
    CreateDirectoryW(ToWide(cookie_folder).c_str(), nullptr);
    for (const std::string& name : CookieFiles()) before.insert(name);
    ASSERT_TRUE(CopyFileW((BuildFolder() / "dist" / "Krumel.exe").c_str(),
                          program.WidePath(L"Krumel.exe").c_str(), FALSE));
  }

  void TearDown() override {
    testing::EndChildProcesses();
    for (const std::string& name : NewCookieFiles()) {
      DeleteFileW(ToWide(JoinPath(cookie_folder, name)).c_str());
    }
    store.DeleteApplication();
  }

  std::vector<std::string> CookieFiles() { return files.ListFiles(cookie_folder, "*.txt"); }

  std::vector<std::string> NewCookieFiles() {
    std::vector<std::string> added;
    for (const std::string& name : CookieFiles()) {
      if (!before.contains(name)) added.push_back(name);
    }
    return added;
  }

  RegistryStore store;
  Win32FileSystem files;
  testing::ScratchFolder program;
  std::string cookie_folder;
  std::set<std::string> before;
};

TEST_F(DemoClientTest, KrumelListsAndLogsEachCookieTheSitesSet) {
  const UniqueHandle krumel = StartProcess(L"\"" + program.WidePath(L"Krumel.exe") + L"\"");
  ASSERT_TRUE(krumel);
  // Two seconds apart, so that each cookie comes in a second of Krumel's check of its own.
  const UniqueHandle demo =
      StartProcess(L"\"" + (BuildFolder() / "demo" / "cookie_demo.exe").wstring() +
                   L"\" --agree --pause-ms 2000 --wait-s 60");
  ASSERT_TRUE(demo);
  ASSERT_EQ(WaitForExit(demo, 120'000), std::optional<DWORD>(0));
  EXPECT_EQ(store.GetSetting(kSectionStartup, "first"), "1") << "the terms were agreed to";

  const std::vector<std::string> added = NewCookieFiles();
  ASSERT_EQ(added.size(), demo::kSiteVisits.size()) << "one new cookie file for each site";
  const HWND window = FindWindowW(kMainWindowClass, nullptr);
  ASSERT_NE(window, nullptr);
  const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
  ASSERT_NE(list, nullptr);
  std::map<std::string, std::vector<std::string>> rows;
  ASSERT_TRUE(WaitUntil([&] {
    rows = RowsByName(list);
    return std::all_of(added.begin(), added.end(),
                       [&](const std::string& name) { return rows.contains(name); });
  }));

  std::set<std::string> sites;
  for (const std::string& name : added) {
    const std::vector<std::string>& row = rows[name];
    EXPECT_EQ(row[2], "Aktiv") << name;
    EXPECT_EQ(row[3], "0") << name;
    sites.insert(row[1]);
  }
  std::set<std::string> visited;
  for (const demo::SiteVisit& visit : demo::kSiteVisits) visited.insert(visit.host);
  EXPECT_EQ(sites, visited);

  // This run's start line, then one line for each cookie with the date that its row shows.
  std::vector<std::string> lines;
  ASSERT_TRUE(WaitUntil([&] {
    lines = Lines(testing::FileContent(program.WidePath(L"Cookies.log")));
    return lines.size() >= 1 + added.size();
  }));
  ASSERT_EQ(lines.size(), 1 + added.size());
  EXPECT_EQ(lines[0].rfind("Log gestartet am: ", 0), 0u) << lines[0];
  for (const std::string& name : added) {
    const std::string entry = name + " wurde angelegt am: " + rows[name][4];
    EXPECT_NE(std::find(lines.begin(), lines.end(), entry), lines.end()) << entry;
  }
}

}  // namespace
}  // namespace krumel::demo_tests
