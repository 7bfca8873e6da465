#pragma once

// Cookie stores of the browsers' own schemas in a temporary home of the user, and stand-ins that
// count database opens and hold lock files.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cookies/browsers/browser_profile.h"
#include "cookies/cookie_source.h"
#include "cookies/protected_list.h"
#include "cookies/browsers/sqlite_database.h"
#include "cookies/browsers/store_clock.h"
#include "fakes.h"
#include "file_system_stubs.h"
#include "platform/portable/std_file_system.h"
#include "settings/memory_store.h"
#include "store_schemas.h"

namespace krumel::testing {

// The protected list holding these row names.
inline ProtectedList Protecting(const std::vector<std::string>& names) {
  MemoryStore settings;
  settings.SaveSetting("Cookies", "Items", std::to_string(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    settings.SaveSetting("Cookies", "CName" + std::to_string(i + 1), names[i]);
  }
  return ProtectedList::Read(settings);
}

inline std::vector<std::string> NamesOf(const CookieSource& source) {
  std::vector<std::string> names;
  for (const SourceRow& row : source.Rows()) names.push_back(row.name);
  return names;
}

// Names the cases of a test that runs for both kinds of store.
inline std::string KindName(const ::testing::TestParamInfo<StoreKind>& kind) {
  return kind.param == StoreKind::kChromium ? "Chromium" : "Firefox";
}

// A cookie as a test puts it into a store; times as points in time, turned into the store's own
// units on the way in.
struct FixtureCookie {
  std::string host;
  std::string name = "id";
  std::string path = "/";
  std::string value = "v";
  Timestamp created{13'400'000'000LL * kTicksPerSecond};
  std::optional<Timestamp> expires = Timestamp{13'500'000'000LL * kTicksPerSecond};
  // Chromium only: the value goes into "encrypted_value", as the browser keeps it.
  bool encrypted = true;
};

// A cookie of a host, set at the given second.
inline FixtureCookie At(std::string host, std::int64_t second, std::string name = "id") {
  return {.host = std::move(host),
          .name = std::move(name),
          .created = Timestamp{second * kTicksPerSecond}};
}

inline std::int64_t ChromiumTime(Timestamp when) {
  return when.ticks / 10;
}
inline std::int64_t FirefoxMicroseconds(Timestamp when) {
  return (when.ticks - kTicksFrom1601To1970) / 10;
}
inline std::int64_t FirefoxMilliseconds(Timestamp when) {
  return (when.ticks - kTicksFrom1601To1970) / 10'000;
}

// A path as the program and SQLite take it: UTF-8, whatever the system's code page.
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// An SQLite connection of the test's own, which may create the file.
class TestDatabase {
 public:
  explicit TestDatabase(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(Utf8(file).c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database_.reset(raw);
    EXPECT_EQ(result, SQLITE_OK) << file;
  }

  void Execute(const std::string& sql) {
    char* error = nullptr;
    const int result = sqlite3_exec(database_.get(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
  }

  // Every row of every table, each value with its type, in a stable order: two stores give the
  // same text exactly when they hold the same.
  std::string Dump() {
    std::string dump;
    for (std::string table : Column("SELECT name FROM sqlite_master WHERE type = 'table'"
                                    " ORDER BY name")) {
      table.erase(0, table.find(':') + 1);
      dump += "[" + table + "]\n";
      for (const std::string& row : Column("SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
        dump += row + "\n";
      }
    }
    return dump;
  }

  // The rows of a query, the values of each as "type:text", joined by "|".
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(database_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database_.get()) << "\n"
        << sql;
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                               &sqlite3_finalize);
    while (raw != nullptr && sqlite3_step(raw) == SQLITE_ROW) {
      std::string row;
      for (int column = 0; column < sqlite3_column_count(raw); ++column) {
        if (column > 0) row += "|";
        const auto* text = sqlite3_column_text(raw, column);
        row += std::to_string(sqlite3_column_type(raw, column)) + ":" +
               (text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  sqlite3* get() const { return database_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
  };
  std::unique_ptr<sqlite3, Close> database_;
};

inline std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

inline std::string InsertStatement(StoreKind kind, const FixtureCookie& cookie) {
  if (kind == StoreKind::kChromium) {
    const std::string created = std::to_string(ChromiumTime(cookie.created));
    const std::string expires =
        cookie.expires ? std::to_string(ChromiumTime(*cookie.expires)) : "0";
    const std::string has_expires = cookie.expires ? "1" : "0";
    return "INSERT INTO cookies VALUES(" + created + ", " + Quoted(cookie.host) + ", '', " +
           Quoted(cookie.name) + ", " + Quoted(cookie.encrypted ? "" : cookie.value) + ", X'" +
           (cookie.encrypted ? "763130" + Hex(cookie.value) : "") + "', " + Quoted(cookie.path) +
           ", " + expires + ", 0, 0, " + created + ", " + has_expires + ", " + has_expires +
           ", 1, -1, 1, 80, " + created + ", 0, 0);";
  }
  const std::string created = std::to_string(FirefoxMicroseconds(cookie.created));
  return "INSERT INTO moz_cookies (originAttributes, name, value, host, path, expiry, "
         "lastAccessed, creationTime, isSecure, isHttpOnly, sameSite, schemeMap, updateTime) "
         "VALUES('', " +
         Quoted(cookie.name) + ", " + Quoted(cookie.value) + ", " + Quoted(cookie.host) + ", " +
         Quoted(cookie.path) + ", " +
         std::to_string(cookie.expires ? FirefoxMilliseconds(*cookie.expires) : 0) + ", " +
         created + ", " + created + ", 0, 0, 256, 1, " + created + ");";
}

// Adds cookies to a store, creating it with its browser's schema first when it is not there.
// The connection closes at the end, as the browser's does when it ends.
inline void PutCookies(const std::filesystem::path& file, StoreKind kind,
                       const std::vector<FixtureCookie>& cookies) {
  std::filesystem::create_directories(file.parent_path());
  const bool exists = std::filesystem::exists(file);
  TestDatabase store(file);
  if (!exists) {
    store.Execute(std::string(kind == StoreKind::kChromium ? kChromiumSchema : kFirefoxSchema));
  }
  std::string inserts = "BEGIN;";
  for (const FixtureCookie& cookie : cookies) inserts += InsertStatement(kind, cookie);
  store.Execute(inserts + "COMMIT;");
}

// Moves the time of a file or folder two seconds on, as a change a little later would. The
// standard library's file times under Wine count whole seconds, where changes within the same
// second cannot be told apart; the program's own Win32 file system counts 100 ns.
inline void Later(const std::filesystem::path& path) {
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
}

inline std::string DumpStore(const std::filesystem::path& file) {
  return TestDatabase(file).Dump();
}

inline void WriteText(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

// A user's home for browsers: the two application data folders, in a temporary folder.
class BrowserHome {
 public:
  BrowserHome() : own_(std::make_unique<TempFolder>()), base_(own_->Host()) { MakeFolders(); }
  // Below another folder, which the caller keeps and removes.
  explicit BrowserHome(std::filesystem::path base) : base_(std::move(base)) { MakeFolders(); }

  BrowserFolders Folders() const { return {Utf8(Local()), Utf8(Roaming())}; }
  std::filesystem::path Local() const { return base_ / "Local"; }
  std::filesystem::path Roaming() const { return base_ / "Roaming"; }

  std::filesystem::path ChromeData() const { return Local() / "Google" / "Chrome" / "User Data"; }
  std::filesystem::path EdgeData() const { return Local() / "Microsoft" / "Edge" / "User Data"; }
  std::filesystem::path OperaProfile() const {
    return Roaming() / "Opera Software" / "Opera Stable";
  }
  std::filesystem::path Firefox() const { return Roaming() / "Mozilla" / "Firefox"; }

  // A Chromium-family profile's store in "Network", where Windows keeps it.
  std::filesystem::path ChromiumStore(const std::filesystem::path& user_data,
                                      const std::string& profile) const {
    return user_data / profile / "Network" / "Cookies";
  }

 private:
  void MakeFolders() const {
    std::filesystem::create_directories(Local());
    std::filesystem::create_directories(Roaming());
  }

  std::unique_ptr<TempFolder> own_;
  std::filesystem::path base_;
};

// Counts the stores opened, and refuses to open chosen ones.
class CountingOpener final : public DatabaseOpener {
 public:
  std::optional<SqliteDatabase> Open(const std::string& path, OpenMode mode) override {
    opens.emplace_back(path, mode);
    if (refused.contains(path)) return std::nullopt;
    return SqliteDatabase::Open(path, mode);
  }

  int Count(OpenMode mode) const {
    int count = 0;
    for (const auto& open : opens) count += open.second == mode ? 1 : 0;
    return count;
  }

  std::vector<std::pair<std::string, OpenMode>> opens;
  std::set<std::string> refused;
};

// The real files, with lock files that the test says a running browser holds, and, when the test
// wants, folder watches that answer as it says.
class BrowserFiles final : public ForwardingFiles {
 public:
  explicit BrowserFiles(FileSystem& real) : ForwardingFiles(real) {}

  bool IsHeldOpen(const std::string& path) override { return held.contains(path); }
  std::vector<std::string> ListFolders(const std::string& folder) override {
    ++folder_listings;
    return ForwardingFiles::ListFolders(folder);
  }
  std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder) override {
    watched.push_back(folder);
    if (!names_changed) return ForwardingFiles::WatchFolder(folder);
    return std::make_unique<Watch>(names_changed);
  }

  std::set<std::string> held;
  // When set, every watch answers from this flag and clears it.
  std::shared_ptr<bool> names_changed;
  std::vector<std::string> watched;
  int folder_listings = 0;

 private:
  class Watch final : public FolderWatch {
   public:
    explicit Watch(std::shared_ptr<bool> changed) : changed_(std::move(changed)) {}
    bool NamesMayHaveChanged() override { return std::exchange(*changed_, false); }

   private:
    std::shared_ptr<bool> changed_;
  };
};

}  // namespace krumel::testing
