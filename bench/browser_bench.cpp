// Measures, in one run, what the browsers' cookie stores cost against plain SQLite on the same
// files:
//   list   listing a Chromium store of 50,000 cookies on 5,000 sites (a whole Refresh of the
//          source: finding the profile, reading the store, building the rows) against the one
//          grouping query (site, count, newest creation time) run directly through SQLite
//          (goal: at most 1.2 times);
//   idle   a monitor tick's RefreshIfChanged with that store and a Firefox store of the same size
//          present and unchanged, against a tick that reads them (goal: under 1%).
// Prints one line per measure and exits with 1 when a goal is missed.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cookies/browsers/browser_cookie_stores.h"
#include "cookies/browsers/store_clock.h"
#include "store_schemas.h"
#if defined(_WIN32)
#include "platform/win32/win32_file_system.h"
#else
#include "platform/portable/std_file_system.h"
#endif

namespace krumel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// The program's own file system: under Wine the shipped path, the Win32 calls and the mingw SQLite.
#if defined(_WIN32)
using ProgramFileSystem = Win32FileSystem;
#else
using ProgramFileSystem = StdFileSystem;
#endif

constexpr int kSites = 5'000;
constexpr int kCookiesPerSite = 10;

double TimeMs(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The least a piece of work took: what it costs itself, with the least of what other programs on
// the machine added to it.
double Fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

class NoDates final : public DateFormatter {
 public:
  std::string GeneralDate(Timestamp when) const override { return std::to_string(when.ticks); }
};

struct Database {
  struct Close {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
  };
  std::unique_ptr<sqlite3, Close> handle;

  Database(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
    handle.reset(raw);
  }
  bool Execute(const std::string& sql) {
    return sqlite3_exec(handle.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

// A store of the browser's own schema: kSites sites, each with kCookiesPerSite cookies, half of
// them set for the host and half for its domain (the leading dot).
bool MakeStore(const fs::path& file, bool chromium) {
  fs::create_directories(file.parent_path());
  Database store(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!store.Execute(std::string(chromium ? testing::kChromiumSchema : testing::kFirefoxSchema)))
    return false;
  std::mt19937_64 random(7);
  std::string sql = "BEGIN;";
  for (int site = 0; site < kSites; ++site) {
    for (int cookie = 0; cookie < kCookiesPerSite; ++cookie) {
      const std::string host =
          std::string(cookie % 2 ? "." : "") + "site" + std::to_string(site) + ".example";
      const std::string name = "'cookie" + std::to_string(cookie) + "'";
      const std::int64_t micros_1970 =
          1'700'000'000'000'000 + static_cast<std::int64_t>(random() % 100'000'000'000'000);
      if (chromium) {
        const std::string created = std::to_string(micros_1970 + 11'644'473'600'000'000);
        sql += "INSERT INTO cookies VALUES(" + created + ", '" + host + "', '', " + name +
               ", '', randomblob(40), '/', 0, 0, 0, " + created + ", 1, 1, 1, -1, 2, 443, " +
               created + ", 0, 0);";
      } else {
        const std::string created = std::to_string(micros_1970);
        sql +=
            "INSERT INTO moz_cookies (name, value, host, path, expiry, lastAccessed, "
            "creationTime, updateTime) VALUES(" +
            name + ", hex(randomblob(20)), '" + host + "', '/', 1900000000000, " + created + ", " +
            created + ", " + created + ");";
      }
    }
  }
  return store.Execute(sql + "COMMIT;");
}

// The grouping query on its own, with an open and a close as the program's read has.
std::size_t GroupDirectly(const fs::path& file) {
  Database store(file, SQLITE_OPEN_READONLY);
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(store.handle.get(),
                     "SELECT host_key, COUNT(*), MAX(creation_utc) FROM cookies GROUP BY host_key",
                     -1, &raw, nullptr);
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> query(raw, &sqlite3_finalize);
  std::size_t hosts = 0;
  while (sqlite3_step(raw) == SQLITE_ROW) {
    hosts += sqlite3_column_text(raw, 0) != nullptr && sqlite3_column_int64(raw, 2) > 0;
  }
  return hosts;
}

bool MeasureListing(const BrowserFolders& folders, const fs::path& chrome_store) {
  ProgramFileSystem disk;
  NoDates dates;
  std::size_t rows = 0;
  std::size_t hosts = 0;
  const auto list = [&] {
    BrowserCookieStores stores(disk, dates, folders);
    stores.Refresh();
    rows = stores.Rows().size();
  };
  const auto direct = [&] { hosts = GroupDirectly(chrome_store); };
  // One unmeasured round of each warms the file cache; then the two alternate.
  list();
  direct();
  std::vector<double> list_ms;
  std::vector<double> direct_ms;
  for (int round = 0; round < 21; ++round) {
    list_ms.push_back(TimeMs(list));
    direct_ms.push_back(TimeMs(direct));
  }
  const double ratio = Fastest(list_ms) / Fastest(direct_ms);
  const bool met = ratio <= 1.2 && rows == kSites && hosts == 2 * kSites;
  std::printf(
      "list: a Refresh listing %zu sites of a Chromium store of %d cookies %.1f ms, the grouping "
      "query alone on %zu hosts %.1f ms (fastest of 21 each), ratio %.2f (goal <= 1.2): %s\n",
      rows, kSites * kCookiesPerSite, Fastest(list_ms), hosts, Fastest(direct_ms), ratio,
      Verdict(met));
  return met;
}

bool MeasureIdleTick(const BrowserFolders& folders) {
  ProgramFileSystem disk;
  NoDates dates;
  BrowserCookieStores stores(disk, dates, folders);
  stores.Refresh();
  const std::size_t rows = stores.Rows().size();

  constexpr int kTicks = 2'000;
  constexpr int kReads = 11;
  const double idle_ms = TimeMs([&] {
                           for (int tick = 0; tick < kTicks; ++tick) stores.RefreshIfChanged();
                         }) /
                         kTicks;
  // A read of every store, as after they all changed: a fresh set of stores reads them all.
  const double read_ms = TimeMs([&] {
                           for (int read = 0; read < kReads; ++read) {
                             BrowserCookieStores fresh(disk, dates, folders);
                             fresh.Refresh();
                           }
                         }) /
                         kReads;
  const double ratio = idle_ms / read_ms;
  const bool met = ratio < 0.01 && stores.Rows().size() == rows && rows == 2 * kSites;
  std::printf(
      "idle: RefreshIfChanged with a Chromium and a Firefox store of %d cookies each unchanged "
      "%.4f ms, a tick that reads them %.2f ms, ratio %.3f%% (goal < 1%%): %s\n",
      kSites * kCookiesPerSite, idle_ms, read_ms, ratio * 100, Verdict(met));
  return met;
}

int Run() {
#if defined(__SANITIZE_ADDRESS__)
  std::printf("note: built with AddressSanitizer; times are not representative\n");
#endif
  std::random_device random;
  const fs::path home =
      fs::temp_directory_path() / ("krumel-browser-bench-" + std::to_string(random()));
  const BrowserFolders folders{(home / "Local").string(), (home / "Roaming").string()};
  const fs::path chrome_store =
      home / "Local" / "Google" / "Chrome" / "User Data" / "Default" / "Network" / "Cookies";
  const fs::path firefox = home / "Roaming" / "Mozilla" / "Firefox";
  bool all_met = false;
  if (MakeStore(chrome_store, true) &&
      MakeStore(firefox / "Profiles" / "a" / "cookies.sqlite", false)) {
    // Listing the Chromium store alone first, then with Firefox's store beside it.
    all_met = MeasureListing(folders, chrome_store);
    {
      std::FILE* ini = std::fopen((firefox / "profiles.ini").string().c_str(), "w");
      std::fputs("[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/a\nDefault=1\n", ini);
      std::fclose(ini);
    }
    all_met = MeasureIdleTick(folders) && all_met;
  } else {
    std::printf("could not make the stores\n");
  }
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return all_met ? 0 : 1;
}

}  // namespace
}  // namespace krumel

int main() {
  return krumel::Run();
}
