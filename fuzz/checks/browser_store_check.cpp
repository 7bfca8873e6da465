// A browser's cookie store as anybody may have left it: arbitrary bytes as Chromium's "Cookies"
// and as Firefox's "cookies.sqlite", read, shown and swept through the program's store reader.
// SQLite reads the file; the check is on the code around it: the schema it expects, the rows it
// turns into sites, the times it turns into dates.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "checks/verdict.h"
#include "cookies/browsers/profile_store.h"
#include "cookies/browsers/store_content.h"
#include "fakes.h"
#include "platform/portable/std_file_system.h"

namespace krumel::fuzz {
namespace {

namespace fs = std::filesystem;

// A folder of the process's own for the store files, emptied before each input. In memory where
// the system has such a folder, as SQLite's writes go to disk otherwise.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    fs::path base = fs::temp_directory_path();
#ifndef _WIN32
    if (fs::is_directory("/dev/shm")) base = "/dev/shm";
#endif
    path_ = base / ("krumel-fuzz-store-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empties the folder and puts the file into it; the file's path in the program's form.
  std::string PutOnly(const std::string& name, std::string_view bytes) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path_, ignored)) fs::remove(entry, ignored);
    std::ofstream(path_ / name, std::ios::binary).write(bytes.data(), bytes.size());
    return Folder() + "\\" + name;
  }
  std::string Folder() const {
    const std::u8string utf8 = path_.u8string();
    return std::string(utf8.begin(), utf8.end());
  }

 private:
  fs::path path_;
};

ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

void CheckAs(StoreKind kind, const std::string& name, std::string_view input, Verdict& verdict) {
  StdFileSystem files;
  SqliteOpener opener;
  const BrowserProfile profile{
      .browser = kind == StoreKind::kFirefox ? "Firefox" : "Chromium",
      .kind = kind,
      .store_paths = {Scratch().PutOnly(name, input)},
      .lock_path = Scratch().Folder() + "\\lockfile",
  };

  ProfileStore store(profile, files, opener);
  store.Read();
  const std::vector<StoreSite> sites = store.Sites();
  ProfileStore again(profile, files, opener);
  again.Read();
  verdict.Require(again.Sites() == sites, "a store read twice gives the same sites");
  verdict.Require(std::adjacent_find(
                      sites.begin(), sites.end(),
                      [](const auto& a, const auto& b) { return a.site >= b.site; }) == sites.end(),
                  "the sites are in ascending order of their bytes, each once");
  for (const StoreSite& site : sites) {
    verdict.Require(!site.newest || site.newest->ticks > 0, "a site's date is after 1601");
  }

  testing::FakeDates dates;
  for (std::size_t i = 0; i < std::min<std::size_t>(sites.size(), 3); ++i) {
    const auto cookies = store.CookiesOf(sites[i].site);
    verdict.Require(cookies == again.CookiesOf(sites[i].site),
                    "a site's cookies read twice are the same");
    if (!cookies) continue;
    for (const StoreCookie& cookie : *cookies) {
      verdict.Require(!cookie.expiry || cookie.expiry->ticks > 0, "an expiry is after 1601");
    }
    const std::string text = CookieLines(*cookies, dates);
    verdict.Require(text.find(kPathLabel) != std::string::npos, "the content view has a line");
  }

  const auto swept = store.DeleteSites([](const StoreSite&) { return true; });
  verdict.Require(swept.deleted <= sites.size(), "a sweep deletes no more sites than there are");
  if (swept.sweep != ProfileStore::Sweep::kDone) return;
  verdict.Require(store.Sites().empty(), "a sweep of every site leaves none in the list");
  ProfileStore after(profile, files, opener);
  after.Read();
  for (const StoreSite& site : after.Sites()) {
    verdict.Require(std::any_of(sites.begin(), sites.end(),
                                [&](const StoreSite& before) { return before.site == site.site; }),
                    "a sweep adds no site");
  }
}

}  // namespace

void CheckBrowserStore(std::string_view input, Verdict& verdict) {
  CheckAs(StoreKind::kChromium, "Cookies", input, verdict);
  CheckAs(StoreKind::kFirefox, "cookies.sqlite", input, verdict);
}

}  // namespace krumel::fuzz
