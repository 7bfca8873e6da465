// The cookie store and the new-cookie check against cookie files that the system's internet
// library writes into the user's real cookie folder, with the real file system, clock, dates and
// registry. Files that were in the folder before a test are protected for its run and never
// touched; the test's own cookies are removed at its end, and so are the program's settings.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/selected.h"
#include "core/fakes.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "platform/ansi_text.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/system_clock.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_date_formatter.h"
#include "platform/win32/win32_file_system.h"
#include "settings/program_state.h"
#include "settings/win32/registry_store.h"
#include "settings/win32/shell_folders_win32.h"
#include "win32/scratch_folder.h"
#include "win32/wininet_cookies.h"

namespace krumel {

// Shows a row readably when a comparison of rows fails.
inline void PrintTo(const CookieRow& row, std::ostream* out) {
  *out << "{" << row.image << ", \"" << row.name << "\", \"" << row.provider << "\", \""
       << row.status << "\", \"" << row.status_id << "\", \"" << row.date << "\"}";
}

namespace {

constexpr wchar_t kApplicationKey[] = L"Software\\Krumel";

void RemoveProgramSettings() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kApplicationKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, kApplicationKey);
}

std::vector<std::string> Without(std::vector<std::string> names, std::vector<std::string> removed) {
  std::sort(names.begin(), names.end());
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> rest;
  std::set_difference(names.begin(), names.end(), removed.begin(), removed.end(),
                      std::back_inserter(rest));
  return rest;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The German general date of a file's last write, put together by hand: "d.M.yyyy HH:mm:ss" in
// local time, only the date at midnight. Empty when the file's date cannot be read.
std::string GermanGeneralDateOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data)) return {};
  FILETIME local_file_time{};
  SYSTEMTIME local{};
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local_file_time) ||
      !FileTimeToSystemTime(&local_file_time, &local)) {
    return {};
  }
  char text[40];
  std::snprintf(text, sizeof(text), "%u.%u.%04u", local.wDay, local.wMonth, local.wYear);
  std::string date = text;
  if (local.wHour != 0 || local.wMinute != 0 || local.wSecond != 0) {
    std::snprintf(text, sizeof(text), " %02u:%02u:%02u", local.wHour, local.wMinute, local.wSecond);
    date += text;
  }
  return date;
}

class CountingBeeper final : public Beeper {
 public:
  void SystemBeep() override { ++beeps; }
  int beeps = 0;
};

class RealCookiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    ASSERT_EQ(std::wstring(locale).rfind(L"de", 0), 0u)
        << "the dates are checked in their German form; run in a German locale";

    RemoveProgramSettings();
    LookUpShellFolders(state);
    ASSERT_FALSE(state.CookiePath.empty()) << "no \"Cookies\" shell folder";
    // A fresh profile may not have the folder until the first cookie arrives; the program
    // watches the folder from its start, as it would on a machine where the browser has run.
    CreateDirectoryW(ToWide(state.CookiePath).c_str(), nullptr);

    // Cookies that were there before the test are someone else's: the protected list keeps
    // every sweep away from them.
    foreign_ = files.ListFiles(state.CookiePath, "*.txt");
    for (std::size_t i = 0; i < foreign_.size(); ++i) {
      store.SaveSetting(kSectionCookies, "CName" + std::to_string(i + 1), foreign_[i]);
    }
    if (!foreign_.empty()) {
      store.SaveSetting(kSectionCookies, "Items", std::to_string(foreign_.size()));
    }
  }

  void TearDown() override {
    locked_.Reset();
    for (const std::string& host : hosts_) testing::ExpireCookie(Url(host), kCookieName);
    for (const std::string& name : Without(files.ListFiles(state.CookiePath, "*.txt"), foreign_)) {
      const std::wstring path = ToWide(PathOf(name));
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
    RemoveProgramSettings();
  }

  static std::string Url(const std::string& host) { return "http://" + host + "/"; }

  // Has the internet library store a lasting cookie for the host and gives the name of the file
  // it wrote; empty when there was not exactly one new file.
  std::string SetCookie(const std::string& host) {
    const auto before = files.ListFiles(state.CookiePath, "*.txt");
    if (!testing::SetPersistentCookie(Url(host), kCookieName, "Hafer")) return {};
    hosts_.push_back(host);
    const auto added = Without(files.ListFiles(state.CookiePath, "*.txt"), before);
    return added.size() == 1 ? added.front() : std::string();
  }

  std::string PathOf(const std::string& name) const { return JoinPath(state.CookiePath, name); }
  bool OnDisk(const std::string& name) { return files.Exists(PathOf(name)); }
  std::string Content(const std::string& name) const {
    return testing::FileContent(ToWide(PathOf(name)));
  }

  // Holds the file open without letting others delete it, as a browser may while it writes.
  bool Lock(const std::string& name) {
    locked_.Reset(CreateFileW(ToWide(PathOf(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(locked_);
  }

  const CookieRow* RowOf(const std::string& name) const {
    const auto found = std::find_if(list.rows.begin(), list.rows.end(),
                                    [&](const CookieRow& row) { return row.name == name; });
    return found == list.rows.end() ? nullptr : &*found;
  }

  // The row an unprotected cookie of the host gets, with its date in the German general form.
  CookieRow ActiveRow(const std::string& name, const std::string& host) const {
    return CookieRow{.image = kImageActive,
                     .name = name,
                     .provider = host,
                     .status = "Aktiv",
                     .status_id = "0",
                     .date = GermanGeneralDateOf(PathOf(name))};
  }

  // Starts the cookie store as the main window's load does.
  void Load() {
    selected.InitCookieFiles();
    selected.FillCookieList();
  }

  static constexpr char kCookieName[] = "Sorte";

  Win32FileSystem files;
  SystemClock clock;
  Win32DateFormatter dates;
  RegistryStore store;
  ProgramState state;
  CookieFiles File1{files};
  CookieFolderSource cookie_folder{files, File1};
  testing::FakeListView list;
  testing::FakeStatusLine Text2;
  testing::FakeMessages messages;
  Selected selected{
      SelectedContext{state, store, dates, File1, {&cookie_folder}, list, Text2, messages}};

 private:
  std::vector<std::string> foreign_;
  std::vector<std::string> hosts_;
  UniqueHandle locked_;
};

TEST_F(RealCookiesTest, EachSiteCookieGetsAnActiveRowWithItsHostAndGermanDate) {
  const std::string werbung = SetCookie("werbung.example");
  const std::string shop = SetCookie("shop.example");
  const std::string wetter = SetCookie("wetter.example");
  ASSERT_FALSE(werbung.empty());
  ASSERT_FALSE(shop.empty());
  ASSERT_FALSE(wetter.empty());

  // The provider comes from the third line, the host and path the library writes.
  const auto lines = LinesOf(Content(werbung));
  ASSERT_GE(lines.size(), 3u) << Content(werbung);
  EXPECT_EQ(lines[2], "werbung.example/");

  Load();

  EXPECT_EQ(state.CookieCount, File1.Count());
  EXPECT_EQ(list.rows.size(), File1.Count());
  for (const auto& [name, host] : {std::pair{werbung, std::string("werbung.example")},
                                   std::pair{shop, std::string("shop.example")},
                                   std::pair{wetter, std::string("wetter.example")}}) {
    const CookieRow* row = RowOf(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(*row, ActiveRow(name, host));
    EXPECT_FALSE(row->date.empty()) << name;
  }
}

TEST_F(RealCookiesTest, AProtectedCookieOutlivesTheSweepThatDeletesTheOthers) {
  const std::string werbung = SetCookie("werbung.example");
  const std::string shop = SetCookie("shop.example");
  const std::string wetter = SetCookie("wetter.example");
  ASSERT_FALSE(werbung.empty());
  ASSERT_FALSE(shop.empty());
  ASSERT_FALSE(wetter.empty());
  store.SaveSetting(kSectionStartup, "Counter", "5");
  Load();

  list.selected = shop;
  selected.ProtectSelected();
  selected.RebuildCookieList();
  const CookieRow* row = RowOf(shop);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->image, kImageProtected);
  EXPECT_EQ(row->status, "Gesichert");
  EXPECT_EQ(row->status_id, "1");
  EXPECT_EQ(row->provider, "shop.example");

  selected.DeleteUnprotected();

  EXPECT_FALSE(OnDisk(werbung));
  EXPECT_FALSE(OnDisk(wetter));
  EXPECT_TRUE(OnDisk(shop));
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "7");
  EXPECT_EQ(state.Counter, "7");
  EXPECT_EQ(Text2.text, "Bisher gelöschte Cookie's:  7");
  EXPECT_EQ(RowOf(werbung), nullptr);
  EXPECT_EQ(RowOf(wetter), nullptr);
  ASSERT_NE(RowOf(shop), nullptr);
  EXPECT_EQ(RowOf(shop)->status, "Gesichert");
}

TEST_F(RealCookiesTest, TheContentViewShowsTheWholeCookieFileWithItsLineFeeds) {
  const std::string werbung = SetCookie("werbung.example");
  ASSERT_FALSE(werbung.empty());
  const std::string content = Content(werbung);
  ASSERT_EQ(content.find('\r'), std::string::npos) << "the library's files have no CR";
  ASSERT_NE(content.find('\n'), std::string::npos);
  Load();

  list.selected = werbung;
  selected.ShowSelectedCookie();

  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Info's über " + werbung);
  EXPECT_EQ(messages.shown[0].text, AnsiToUtf8(content));
  EXPECT_EQ(messages.shown[0].style, 64u);
  EXPECT_EQ(state.SelectedName, werbung);
}

struct NewCookieCase {
  const char* what;
  const char* modus;
  bool kept;
  const char* counter;  // "Counter" after the tick; it starts out missing
};

void PrintTo(const NewCookieCase& c, std::ostream* out) {
  *out << c.what;
}

class RealNewCookieTest : public RealCookiesTest,
                          public ::testing::WithParamInterface<NewCookieCase> {
 protected:
  // Ticks as the window's timer does until a tick has announced a new cookie (the folder's
  // change notification follows the write by a moment); in deletion mode "1" the same tick has
  // swept it already. False when nothing came within seconds.
  bool TickUntilAnnounced(NewCookieCheck& check, const CountingBeeper& beeper) {
    const int before = beeper.beeps;
    for (int tick = 0; tick < 250; ++tick) {
      check.Timer3_Timer();
      if (beeper.beeps > before) return true;
      Sleep(20);
    }
    return false;
  }
};

TEST_P(RealNewCookieTest, TheTickLogsACookieSetAfterTheStart) {
  testing::ScratchFolder program_folder;
  state.ProgramFolder = program_folder.Path();
  state.Beep = "1";
  state.Modus = GetParam().modus;
  Log log{LogContext{state, store, files, clock, dates}};
  CountingBeeper beeper;
  NewCookieCheck check{NewCookieCheckContext{state, clock, log, beeper, selected}};
  Load();
  state.LastCheck = clock.Now();
  ASSERT_TRUE(log.StartLogSession());
  // The file system stamps files from a clock that may trail the precise system time by a
  // scheduler tick; a cookie written within that tick could otherwise carry an earlier time.
  Sleep(30);

  const std::string wetter = SetCookie("wetter.example");
  ASSERT_FALSE(wetter.empty());
  const std::string date = GermanGeneralDateOf(PathOf(wetter));
  ASSERT_FALSE(date.empty());
  const auto written = files.LastWriteTime(PathOf(wetter));
  ASSERT_TRUE(written.has_value());
  ASSERT_GT(*written, state.LastCheck);
  ASSERT_TRUE(TickUntilAnnounced(check, beeper));

  const std::string entry = wetter + " wurde angelegt am: " + date + "\r\n";
  const std::string logged = log.ReadLogFile();
  ASSERT_GE(logged.size(), entry.size());
  EXPECT_EQ(logged.substr(logged.size() - entry.size()), entry) << logged;
  EXPECT_EQ(logged.find(entry), logged.rfind(entry)) << "logged once";
  EXPECT_EQ(testing::FileContent(program_folder.WidePath(L"Cookies.log")), Utf8ToAnsi(logged));
  EXPECT_EQ(log.Buffer(), "") << "written, nothing waits";
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_GT(state.LastCheck, *written) << "the log moves the mark to the present";

  EXPECT_EQ(OnDisk(wetter), GetParam().kept);
  EXPECT_EQ(RowOf(wetter) != nullptr, GetParam().kept);
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), GetParam().counter);
}

INSTANTIATE_TEST_SUITE_P(Modes, RealNewCookieTest,
                         ::testing::Values(NewCookieCase{"KeptWhenNotDeletingAtOnce", "0", true,
                                                         ""},
                                           NewCookieCase{"DeletedAtOnce", "1", false, "1"}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(RealCookiesTest, TheSweepLeavesALockedCookieAndDeletesTheRest) {
  const std::string werbung = SetCookie("werbung.example");
  const std::string shop = SetCookie("shop.example");
  const std::string wetter = SetCookie("wetter.example");
  ASSERT_FALSE(werbung.empty());
  ASSERT_FALSE(shop.empty());
  ASSERT_FALSE(wetter.empty());
  Load();
  // The file names are random; the locked one is the one the sweep meets first, so that the
  // others come after it.
  std::vector<std::pair<std::string, std::string>> cookies;
  for (std::size_t i = 0; i < File1.Count(); ++i) {
    const std::string& name = File1.Name(i);
    if (name == werbung) cookies.emplace_back(name, "werbung.example");
    if (name == shop) cookies.emplace_back(name, "shop.example");
    if (name == wetter) cookies.emplace_back(name, "wetter.example");
  }
  ASSERT_EQ(cookies.size(), 3u);
  const auto& [locked, locked_host] = cookies[0];
  ASSERT_TRUE(Lock(locked));

  selected.DeleteUnprotected();

  EXPECT_TRUE(OnDisk(locked));
  for (std::size_t i = 1; i < cookies.size(); ++i) {
    EXPECT_FALSE(OnDisk(cookies[i].first)) << cookies[i].second;
    EXPECT_EQ(RowOf(cookies[i].first), nullptr) << cookies[i].second;
  }
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "2");
  EXPECT_EQ(Text2.text, "Bisher gelöschte Cookie's:  2");
  const CookieRow* row = RowOf(locked);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(*row, ActiveRow(locked, locked_host));
}

TEST_F(RealCookiesTest, HiddenAndSystemCookiesAreListedAndSweptLikeTheOthers) {
  struct Marked {
    const char* host;
    DWORD attributes;
  };
  const Marked marked[] = {
      {"versteckt.example", FILE_ATTRIBUTE_HIDDEN},
      {"system.example", FILE_ATTRIBUTE_SYSTEM},
      {"beides.example", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  std::vector<std::string> names;
  for (const Marked& cookie : marked) {
    names.push_back(SetCookie(cookie.host));
    ASSERT_FALSE(names.back().empty()) << cookie.host;
    const std::wstring path = ToWide(PathOf(names.back()));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), cookie.attributes));
    ASSERT_EQ(GetFileAttributesW(path.c_str()) & cookie.attributes, cookie.attributes);
  }

  Load();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const CookieRow* row = RowOf(names[i]);
    ASSERT_NE(row, nullptr) << marked[i].host;
    EXPECT_EQ(*row, ActiveRow(names[i], marked[i].host));
  }

  selected.DeleteUnprotected();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(OnDisk(names[i])) << marked[i].host;
  }
  EXPECT_EQ(store.GetSetting(kSectionStartup, "Counter"), "3");
}

}  // namespace
}  // namespace krumel
