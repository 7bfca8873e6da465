#include "soak_driver/cookie_traffic.h"

#include <windows.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>

#include "store_schemas.h"

namespace krumel::soak {
namespace {

struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// The browser's "User Data" folder of a profile's store: User Data\Default\Network\Cookies.
std::filesystem::path UserDataOf(const std::filesystem::path& store) {
  return store.parent_path().parent_path().parent_path();
}

// A Chromium browser writes "Local State" into its "User Data" folder at its first start and
// again whenever a profile comes or goes; the profile's list of its own sits in it.
bool WriteLocalState(const std::filesystem::path& user_data) {
  std::filesystem::create_directories(user_data);
  std::ofstream state(user_data / "Local State", std::ios::binary);
  state << R"({"profile":{"info_cache":{"Default":{"name":"Person 1"}},"last_used":"Default"}})";
  return state.good();
}

// Opens the store as the browser does, creating it with the browser's schema when it is new.
// A new store comes as a browser's first start makes it: "Local State" first, then the profile.
Database OpenStore(const std::filesystem::path& file) {
  const bool is_new = !std::filesystem::exists(file);
  if (is_new && !std::filesystem::exists(UserDataOf(file) / "Local State") &&
      !WriteLocalState(UserDataOf(file))) {
    return nullptr;
  }
  std::filesystem::create_directories(file.parent_path());
  sqlite3* raw = nullptr;
  const std::u8string name = file.u8string();
  const int opened = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database database(raw);
  if (opened != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(database.get(), 5000);
  if (is_new && sqlite3_exec(database.get(), std::string(testing::kChromiumSchema).c_str(), nullptr,
                             nullptr, nullptr) != SQLITE_OK) {
    return nullptr;
  }
  return database;
}

// Now in Chromium's time: microseconds since 1601-01-01 UTC.
std::int64_t ChromiumNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
  return static_cast<std::int64_t>(ticks.QuadPart / 10);
}

std::string InsertSite(const std::string& host) {
  const std::string created = std::to_string(ChromiumNow());
  const std::string expires = std::to_string(ChromiumNow() + 86'400'000'000LL);
  return "INSERT INTO cookies VALUES(" + created + ", '" + host +
         "', '', 'visit', '1', X'', '/', " + expires + ", 0, 0, " + created +
         ", 1, 1, 1, -1, 1, 80, " + created + ", 0, 0);";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string ChromeRowName(const std::string& host) {
  return "Chrome: " + host;
}

CookieTraffic::CookieTraffic(std::filesystem::path cookie_folder,
                             std::filesystem::path chrome_store)
    : cookie_folder_(std::move(cookie_folder)), chrome_store_(std::move(chrome_store)) {}

bool CookieTraffic::Fail(std::string why) {
  why_not_ = std::move(why);
  return false;
}

bool CookieTraffic::AddCookieFile() {
  const std::string name = "soak@site" + std::to_string(next_file_++) + ".test[1].txt";
  std::ofstream file(cookie_folder_ / name, std::ios::binary);
  file << "visit\n1\nsite" << next_file_ << ".test/\n1536\n*\n";
  if (!file.good()) return Fail("cannot write the cookie file " + name);
  arrived_.insert(name);
  arrived_at_[name] = SecondsSince(start_);
  return true;
}

bool CookieTraffic::ChangeStore(const std::set<std::string>& spared) {
  const Database store = OpenStore(chrome_store_);
  if (!store) return Fail("cannot open the Chromium store");
  const std::string host = "store" + std::to_string(next_site_++) + ".test";
  std::string sql = "BEGIN;" + InsertSite(host);
  // Every fourth change, the browser also lets an older site of its own go.
  if (next_site_ % 4 == 0) {
    const std::string gone =
        "store" +
        std::to_string(std::uniform_int_distribution<std::uint64_t>(0, next_site_ - 2)(random_)) +
        ".test";
    if (!spared.contains(ChromeRowName(gone))) {
      sql += "DELETE FROM cookies WHERE host_key = '" + gone + "';";
      let_go_at_.try_emplace(ChromeRowName(gone), SecondsSince(start_));
    }
  }
  sql += "COMMIT;";
  char* error = nullptr;
  const int result = sqlite3_exec(store.get(), sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  if (result != SQLITE_OK) return Fail("cannot change the Chromium store: " + message);
  arrived_.insert(ChromeRowName(host));
  arrived_at_[ChromeRowName(host)] = SecondsSince(start_);
  return true;
}

std::string CookieTraffic::HistoryOf(const std::string& row_name) const {
  char text[96] = {};
  const auto arrived = arrived_at_.find(row_name);
  const auto let_go = let_go_at_.find(row_name);
  std::snprintf(text, sizeof text, "arrived at %.1f s",
                arrived == arrived_at_.end() ? -1.0 : arrived->second);
  std::string history = text;
  if (let_go != let_go_at_.end()) {
    std::snprintf(text, sizeof text, ", its browser let it go at %.1f s", let_go->second);
    history += text;
  }
  return history;
}

}  // namespace krumel::soak
