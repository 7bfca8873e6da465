#pragma once

// The new-cookie check with the real cookie folder source over the real file system, the
// folder's change notification in the test's hands, and a browser store the test writes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/selected.h"
#include "core/fakes.h"
#include "core/file_system_stubs.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "platform/portable/std_file_system.h"
#include "settings/memory_store.h"

namespace krumel::testing {

inline std::filesystem::file_time_type ToFileTime(Timestamp when) {
  using namespace std::chrono;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  const nanoseconds since_1970((when.ticks - kSecondsFrom1601To1970 * kTicksPerSecond) * 100);
  return time_point_cast<file_clock::duration>(file_clock::from_sys(sys_time(since_1970)));
}

// The real file system, with the folder's change notification in the test's hands (so a test
// says exactly when names changed), a count of folder scans, a file that vanishes at the moment
// it is opened, log writes that fail on demand, and something that happens right after the next
// listing or the next deletion (another program writing a file at that moment).
class TickFiles final : public testing::ForwardingFiles {
 public:
  TickFiles() : ForwardingFiles(real_) {}

  bool names_changed = true;
  int scans = 0;
  std::string vanishing_name;
  bool fail_write = false;
  std::function<void()> after_next_listing;
  std::function<void()> after_next_delete;

  std::vector<FileEntry> ListFileEntries(const std::string& folder,
                                         const std::string& pattern) override {
    ++scans;
    auto entries = real_.ListFileEntries(folder, pattern);
    if (auto then = std::exchange(after_next_listing, nullptr)) then();
    return entries;
  }
  FileStatus Delete(const std::string& path) override {
    const FileStatus status = real_.Delete(path);
    if (auto then = std::exchange(after_next_delete, nullptr)) then();
    return status;
  }
  std::unique_ptr<FolderWatch> WatchFolder(const std::string&) override {
    return std::make_unique<Watch>(names_changed);
  }
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override {
    if (!vanishing_name.empty() && path.ends_with("\\" + vanishing_name)) real_.Delete(path);
    return real_.OpenForReading(path, reader);
  }
  FileStatus Append(const std::string& path, std::string_view bytes) override {
    return fail_write ? FileStatus::kFailed : real_.Append(path, bytes);
  }

 private:
  class Watch final : public FolderWatch {
   public:
    explicit Watch(bool& changed) : changed_(changed) {}
    bool NamesMayHaveChanged() override { return std::exchange(changed_, false); }

   private:
    bool& changed_;
  };

  StdFileSystem real_;
};

// One browser profile's store as the tick sees it: the test writes what the store holds, and the
// next refresh reads it, unless the browser holds the store, as a running Chrome does on Windows.
class FakeStore final : public CookieSource {
 public:
  static constexpr std::string_view kPrefix = "Chrome: ";

  // The store on disk now holds these sites, each with the creation time of its newest cookie.
  void Write(std::vector<std::pair<std::string, Timestamp>> sites) {
    on_disk_.clear();
    for (auto& [site, created] : sites)
      on_disk_.push_back({std::string(kPrefix) + site, site, created});
  }
  bool held = false;

  void Refresh() override { Read(); }
  void RefreshIfChanged() override {
    if (on_disk_ != rows_) Read();
  }
  const std::vector<SourceRow>& Rows() const override { return rows_; }
  std::uint64_t RowsVersion() const override { return version_; }
  std::vector<RowGroup> Groups() const override {
    return {RowGroup{std::string(kPrefix), 0, rows_.size(), ever_read_}};
  }
  SweepResult DeleteUnprotected(const ProtectedList& protected_list) override {
    SweepResult result;
    if (held) return {0, {}, true};
    std::erase_if(on_disk_, [&](const SourceRow& row) {
      if (protected_list.Contains(row.name)) return false;
      ++result.deleted;
      result.deleted_names.push_back(row.name);
      return true;
    });
    Read();
    return result;
  }
  std::optional<std::string> ContentOf(std::string_view) override { return std::nullopt; }

 private:
  void Read() {
    if (held) return;
    ever_read_ = true;
    if (rows_ == on_disk_) return;
    rows_ = on_disk_;
    ++version_;
  }

  std::vector<SourceRow> on_disk_;
  std::vector<SourceRow> rows_;
  std::uint64_t version_ = 0;
  bool ever_read_ = false;
};

// What a run logged: the log file, empty at the load, and what still waits for it.
inline std::string LoggedThisRun(Log& log) {
  return log.ReadLogFile() + log.Buffer();
}

// Counts beeps and notes what the log held at each, to show that a beep comes before its entry.
class CountingBeeper final : public Beeper {
 public:
  explicit CountingBeeper(Log& log) : log_(log) {}
  void SystemBeep() override {
    if (std::exchange(fail_next, false)) throw std::runtime_error("no sound device");
    ++beeps;
    log_at_beep.push_back(LoggedThisRun(log_));
  }
  int beeps = 0;
  std::vector<std::string> log_at_beep;
  // The next beep fails, as a handler may fail in the middle of its work.
  bool fail_next = false;

 private:
  Log& log_;
};

class NewCookieCheckTest : public ::testing::Test {
 protected:
  NewCookieCheckTest() {
    state.CookiePath = cookies.Path();
    state.ProgramFolder = program.Path();
    state.Beep = "1";
    state.Modus = "0";
    store.SaveSetting(kSectionCookies, "Items", "1");
    selected.SetSweepObserver(&check);
  }

  // What the main window's load does before the first tick.
  void Load() {
    selected.InitCookieFiles();
    selected.FillCookieList();
    state.LastCheck = clock.Now();
    check.Start();
    ASSERT_TRUE(log.StartLogSession());
    start_line = log.Buffer();
  }

  std::string Logged() { return LoggedThisRun(log); }

  // A time relative to the load.
  Timestamp AtSecond(std::int64_t seconds) const {
    return Timestamp{loaded.ticks + seconds * kTicksPerSecond};
  }

  void AddCookie(const std::string& name, Timestamp written) {
    const auto path = cookies.Host() / name;
    std::ofstream(path, std::ios::binary) << "id\n42\n" << name << ".example/\n0\n*\n";
    std::filesystem::last_write_time(path, ToFileTime(written));
    files.names_changed = true;
  }
  void RemoveCookie(const std::string& name) {
    std::filesystem::remove(cookies.Host() / name);
    files.names_changed = true;
  }
  bool OnDisk(const std::string& name) const {
    return std::filesystem::exists(cookies.Host() / name);
  }

  std::string Entry(std::string_view name, Timestamp when) const {
    return std::string(name) + " wurde angelegt am: " + dates.GeneralDate(when) + "\r\n";
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (const CookieRow& row : ListView1.rows) names.push_back(row.name);
    return names;
  }

  TempFolder cookies;
  TempFolder program;
  TickFiles files;
  MemoryStore store;
  FakeClock clock;
  FakeDates dates;
  ProgramState state;
  CookieFiles File1{files};
  CookieFolderSource cookie_folder{files, File1};
  FakeStore chrome;
  FakeListView ListView1;
  FakeStatusLine Text2;
  FakeMessages messages;
  Selected selected{
      {state, store, dates, File1, {&cookie_folder, &chrome}, ListView1, Text2, messages}};
  Log log{{state, store, files, clock, dates}};
  CountingBeeper beeper{log};
  NewCookieCheck check{{state, clock, log, beeper, selected}};
  const Timestamp loaded = clock.Now();
  std::string start_line;
};

}  // namespace krumel::testing
