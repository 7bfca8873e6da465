/*
 * Runs against the real user's cookie folder, read from the shell folders, and checks that a
 * persistent WinInet cookie appears there as one new .txt file holding its name, value and host.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "settings/win32/shell_folders_win32.h"
#include "win32/scratch_folder.h"
#include "win32/wininet_cookies.h"

namespace krumel {
namespace {

// Takes both lists by value and sorts them, as set_difference needs, and returns the names present
// after but not before.
std::vector<std::string> Added(std::vector<std::string> before, std::vector<std::string> after) {
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  return added;
}

TEST(WinInetCookies, APersistentCookieLandsAsATxtFileInTheCookieFolder) {
  const std::string cookies = GetString(HKEY_CURRENT_USER, ToUtf8(kShellFoldersKey), "Cookies", "");
  ASSERT_FALSE(cookies.empty()) << "no \"Cookies\" shell folder";

  Win32FileSystem files;
  const auto before = files.ListFiles(cookies, "*.txt");
  // A host named after the process id keeps runs apart, so exactly one new file is expected.
  const std::string host = "krumel-" + std::to_string(GetCurrentProcessId()) + ".example";
  ASSERT_TRUE(testing::SetPersistentCookie("http://" + host + "/", "Sorte", "Hafer"));
  const auto added = Added(before, files.ListFiles(cookies, "*.txt"));
  ASSERT_EQ(added.size(), 1u);

  const std::string content = testing::FileContent(ToWide(JoinPath(cookies, added[0])));
  // The file holds the name, the value, and the host with its path, each on its own line.
  EXPECT_NE(content.find("Sorte\nHafer\n" + host + "/\n"), std::string::npos) << content;
  EXPECT_TRUE(files.LastWriteTime(JoinPath(cookies, added[0])).has_value());

  testing::ExpireCookie("http://" + host + "/", "Sorte");
  files.Delete(JoinPath(cookies, added[0]));
  EXPECT_FALSE(files.Exists(JoinPath(cookies, added[0])));
}

}  // namespace
}  // namespace krumel
