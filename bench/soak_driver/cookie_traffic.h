#pragma once

// The cookies that arrive during the soak: new cookie files in the cookie folder, and new sites
// in a Chromium store in the Wine user's folders, whose old sites also go now and then, as a
// browser's do. Every arrival is remembered by the row name Krumel's gives it.

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

namespace krumel::soak {

class CookieTraffic {
 public:
  CookieTraffic(std::filesystem::path cookie_folder, std::filesystem::path chrome_store);

  // One new cookie file.
  bool AddCookieFile();
  // One new site in the store; now and then one of its older sites goes, never one whose row
  // name is in `spared`.
  bool ChangeStore(const std::set<std::string>& spared);

  const std::set<std::string>& Arrived() const { return arrived_; }
  // Whether the browser let the site of this row go (its row leaves the list at the next look).
  bool LetGo(const std::string& row_name) const { return let_go_at_.contains(row_name); }
  // When a row arrived and, if the browser let it go, when that was: seconds since the start.
  std::string HistoryOf(const std::string& row_name) const;
  const std::filesystem::path& CookieFolder() const { return cookie_folder_; }
  const std::string& WhyNot() const { return why_not_; }

 private:
  bool Fail(std::string why);

  std::filesystem::path cookie_folder_;
  std::filesystem::path chrome_store_;
  std::set<std::string> arrived_;
  std::map<std::string, double> arrived_at_;
  std::map<std::string, double> let_go_at_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::uint64_t next_file_ = 0;
  std::uint64_t next_site_ = 0;
  std::mt19937 random_{17};
  std::string why_not_;
};

// The row name of a site of the Chromium store.
std::string ChromeRowName(const std::string& host);

}  // namespace krumel::soak
