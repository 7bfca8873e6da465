// Measures, in one run, what the cookie store costs against plain work on the same files:
//   start     the first FillCookieList of 10,000 files with 1,000 protected entries against
//             listing and reading the same files with no protection look-up (goal: at most 1.5
//             times);
//   tick, protect, unprotect
//             a tick that finds one new cookie file, protecting one row, unprotecting it, each
//             with its rebuild of the list, against the start (goal: at most 10%);
//   idle      a monitor tick's RefreshIfChanged on an unchanged folder against a scanning Refresh
//             (goal: under 1%);
//   50 MB     ReadCookieText of a 50 MB one-line file and of a 50 MB binary file: time and peak
//             memory growth, which must stay bounded by the longest line.
// Prints one line per measure and exits with 1 when a goal is missed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/fakes.h"
#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/cookie_text.h"
#include "cookies/selected.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "platform/portable/std_file_system.h"
#if defined(_WIN32)
#include "platform/win32/win32_file_system.h"
#endif
#include "settings/memory_store.h"

namespace krumel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCookieFiles = 10'000;
constexpr int kProtectedEntries = 1'000;
constexpr std::size_t kBigFileBytes = 50u * 1024 * 1024;

double Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

double TimeMs(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Milliseconds(Clock::now() - start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

#if !defined(_WIN32)
// Peak resident memory of this process in kB, from the kernel's high-water mark.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Lowers the high-water mark to the current use, so each measure starts from where it stands.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

#endif

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

class NoBeeper final : public Beeper {
 public:
  void SystemBeep() override {}
};

// The present, as the file system stamps files.
class BenchClock final : public krumel::Clock {
 public:
  Timestamp Now() const override {
    constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    const auto since_1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return Timestamp{since_1970.count() / 100 + kSecondsFrom1601To1970 * kTicksPerSecond};
  }
};

class NoStatusLine final : public StatusLine {
 public:
  void SetText(std::string_view) override {}
};

class NoMessages final : public MessageBoxes {
 public:
  void Show(std::string_view, std::string_view, unsigned) override {}
};

class TickDates final : public DateFormatter {
 public:
  std::string GeneralDate(Timestamp when) const override { return std::to_string(when.ticks); }
};

std::string CookieName(int i) {
  return "user@site" + std::to_string(i) + ".example[1].txt";
}

// A cookie file as the browser writes it: LF line ends, host and path on the third line.
std::string CookieContent(int i) {
  return "visitor_id\n" + std::to_string(1'000'000'007LL * i % 999'999'937) + "ab12cd34\nsite" +
         std::to_string(i) + ".example/\n1536\n2147483648\n31111111\n2890263552\n30000000\n*\n";
}

void WriteCookieFiles(const fs::path& folder) {
  for (int i = 0; i < kCookieFiles; ++i) {
    std::ofstream(folder / CookieName(i), std::ios::binary) << CookieContent(i);
  }
}

MemoryStore StoreWithProtectedEntries() {
  MemoryStore store;
  store.SaveSetting(kSectionCookies, "Items", std::to_string(kProtectedEntries));
  for (int n = 1; n <= kProtectedEntries; ++n) {
    store.SaveSetting(kSectionCookies, "CName" + std::to_string(n), CookieName(n * 7));
  }
  return store;
}

// The cookie store of one main window over the benchmark's folder, with the log beside it.
struct CookieStoreUnderTest {
  CookieStoreUnderTest(const fs::path& folder, FileSystem& disk, MemoryStore& store_in)
      : store(store_in), listing(disk), cookie_folder(disk, listing) {
    state.CookiePath = folder.string();
    state.ProgramFolder = folder.parent_path().string();
  }

  MemoryStore& store;
  ProgramState state;
  TickDates dates;
  BenchClock clock;
  NoBeeper beeper;
  CookieFiles listing;
  CookieFolderSource cookie_folder;
  testing::FakeListView rows;
  NoStatusLine status;
  NoMessages messages;
  Selected selected{
      SelectedContext{state, store, dates, listing, {&cookie_folder}, rows, status, messages}};
};

// The status the list shows for the row of this name; empty when there is none.
std::string StatusOf(const testing::FakeListView& rows, const std::string& name) {
  for (const CookieRow& row : rows.rows) {
    if (row.name == name) return row.status;
  }
  return {};
}

bool MeasureStart(const fs::path& folder, FileSystem& disk, double& start_ms) {
  MemoryStore store = StoreWithProtectedEntries();
  std::size_t rows_shown = 0;
  std::size_t protected_rows = 0;
  const auto start = [&] {
    CookieStoreUnderTest fresh(folder, disk, store);
    fresh.selected.InitCookieFiles();
    fresh.selected.FillCookieList();
    rows_shown = fresh.rows.rows.size();
    protected_rows = 0;
    for (const CookieRow& row : fresh.rows.rows) protected_rows += row.image == kImageProtected;
  };

  testing::FakeListView plain_rows;
  TickDates dates;
  const std::string cookie_path = folder.string();
  const auto plain = [&] {
    plain_rows.RemoveAllRows();
    // The floor: one listing, which gives each file's write time as the program takes it, and
    // one read of every file.
    const std::vector<FileEntry> entries = disk.ListFileEntries(cookie_path, "*.txt");
    std::vector<CookieRow> built;
    built.reserve(entries.size());
    for (const FileEntry& entry : entries) {
      const CookieFileText read = ReadCookieFile(disk, JoinPath(cookie_path, entry.name));
      built.push_back(CookieRow{.image = kImageActive,
                                .name = entry.name,
                                .provider = ProviderOf(read.text),
                                .status = std::string(kStatusActive),
                                .status_id = std::string(kStatusIdActive),
                                .date = dates.GeneralDate(entry.stamp.last_write)});
    }
    plain_rows.AddRows(std::move(built));
  };

  // One unmeasured round of each warms the file cache; then the two alternate.
  start();
  plain();
  std::vector<double> start_times;
  std::vector<double> plain_times;
  for (int round = 0; round < 7; ++round) {
    start_times.push_back(TimeMs(start));
    plain_times.push_back(TimeMs(plain));
  }
  start_ms = Median(start_times);
  const double ratio = start_ms / Median(plain_times);
  const bool met = ratio <= 1.5 && rows_shown == plain_rows.rows.size() &&
                   protected_rows == static_cast<std::size_t>(kProtectedEntries);
  std::printf(
      "start: first FillCookieList of %zu files (%zu protected, %d entries) %.1f ms, listing and "
      "reading them without look-up %.1f ms, ratio %.2f (goal <= 1.5): %s\n",
      rows_shown, protected_rows, kProtectedEntries, start_ms, Median(plain_times), ratio,
      Verdict(met));
  return met;
}

// A change of one cookie against the start: a tick that finds one new cookie file, protecting
// one row and unprotecting it again, each with the rebuild of the list it causes.
bool MeasureChanges(const fs::path& folder, FileSystem& disk, double start_ms) {
  MemoryStore store = StoreWithProtectedEntries();
  CookieStoreUnderTest window(folder, disk, store);
  Log log{LogContext{window.state, store, disk, window.clock, window.dates}};
  NewCookieCheck check{
      NewCookieCheckContext{window.state, window.clock, log, window.beeper, window.selected}};
  window.selected.InitCookieFiles();
  window.selected.FillCookieList();
  log.StartLogSession();
  window.state.LastCheck = window.clock.Now();
  check.Start();
  check.Timer3_Timer();  // takes the folder watch's first answer

  std::vector<double> tick_times;
  std::vector<double> protect_times;
  std::vector<double> unprotect_times;
  std::size_t rows_after = 0;
  bool statuses_right = true;
  for (int round = 0; round < 7; ++round) {
    std::ofstream(folder / ("new" + std::to_string(round) + "@site.example[1].txt"),
                  std::ios::binary)
        << CookieContent(round);
    tick_times.push_back(TimeMs([&] { check.Timer3_Timer(); }));
    rows_after = window.rows.rows.size();

    // A name on no protected entry: protecting it must turn its row "Gesichert", unprotecting
    // it "Aktiv" again, as the main window's buttons do.
    const std::string name = CookieName(round * 13 + 1);
    window.rows.selected = name;
    protect_times.push_back(TimeMs([&] { window.selected.ProtectSelected(); }));
    statuses_right &= StatusOf(window.rows, name) == kStatusProtected;
    unprotect_times.push_back(TimeMs([&] { window.selected.UnprotectSelected(); }));
    statuses_right &= StatusOf(window.rows, name) == kStatusActive;
  }
  if (!statuses_right) std::printf("protect/unprotect: a row did not show its new status\n");

  bool all_met = rows_after == static_cast<std::size_t>(kCookieFiles + 7) && statuses_right;
  const auto report = [&](const char* what, const std::vector<double>& times) {
    const double ratio = Median(times) / start_ms;
    const bool met = ratio <= 0.10;
    std::printf("%s among %d files %.1f ms, the start %.1f ms, ratio %.1f%% (goal <= 10%%): %s\n",
                what, kCookieFiles, Median(times), start_ms, ratio * 100, Verdict(met));
    all_met &= met;
  };
  report("tick: a tick that finds one new cookie", tick_times);
  report("protect: protecting one row", protect_times);
  report("unprotect: unprotecting one row", unprotect_times);
  return all_met;
}

bool MeasureIdleTick(const fs::path& folder, FileSystem& disk) {
  CookieFiles listing(disk);
  listing.SetPattern("*.txt");
  listing.SetPath(folder.string());
  const std::size_t listed = listing.Count();

  constexpr int kTicks = 2'000;
  constexpr int kScans = 15;
  const double idle_ms = TimeMs([&] {
                           for (int tick = 0; tick < kTicks; ++tick) listing.RefreshIfChanged();
                         }) /
                         kTicks;
  const double scan_ms = TimeMs([&] {
                           for (int scan = 0; scan < kScans; ++scan) listing.Refresh();
                         }) /
                         kScans;
  const double ratio = idle_ms / scan_ms;
  const bool met = ratio < 0.01 && listing.Count() == listed;
  std::printf(
      "idle: RefreshIfChanged on the unchanged folder of %zu files %.4f ms, a scanning Refresh "
      "%.2f ms, ratio %.3f%% (goal < 1%%): %s\n",
      listed, idle_ms, scan_ms, ratio * 100, Verdict(met));
  return met;
}

#if !defined(_WIN32)
// Writes the file in pieces, so that making it costs the benchmark no memory of its size. Gives
// the length of its longest line by the program's rule (a line ends at CR).
std::size_t WriteBigFile(const fs::path& path, const std::function<char(std::size_t)>& byte_at) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string piece(1024 * 1024, '\0');
  std::size_t longest = 0;
  std::size_t current = 0;
  for (std::size_t written = 0; written < kBigFileBytes; written += piece.size()) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      piece[i] = byte_at(written + i);
      current = piece[i] == '\r' ? 0 : current + 1;
      longest = std::max(longest, current);
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
  return longest;
}

bool MeasureBigRead(const char* what, const fs::path& path, std::size_t longest_line,
                    StdFileSystem& disk) {
  const bool reset = ResetPeak();
  const long before_kb = PeakKilobytes();
  std::size_t text_bytes = 0;
  const double ms = TimeMs([&] {
    const auto text = ReadCookieText(disk, path.string());
    text_bytes = text ? text->size() : 0;
  });
  const double growth_mb = static_cast<double>(PeakKilobytes() - before_kb) / 1024;
  const double longest_mb = static_cast<double>(longest_line) / (1024 * 1024);
  // The last line must be held, once as read and once as UTF-8; the rest is slack for buffers
  // and the allocator.
  const double bound_mb = 3 * longest_mb + 8;
  const bool met = before_kb >= 0 && growth_mb <= bound_mb;
  std::printf(
      "%s: ReadCookieText of %.0f MB %.0f ms, peak memory growth %.1f MB%s, longest line %.3f MB, "
      "text %.3f MB (goal: growth <= 3 x longest line + 8 MB = %.1f MB): %s\n",
      what, static_cast<double>(kBigFileBytes) / (1024 * 1024), ms, growth_mb,
      reset ? "" : " (high-water mark not reset: growth over the whole run)", longest_mb,
      static_cast<double>(text_bytes) / (1024 * 1024), bound_mb, Verdict(met));
  return met;
}

#endif

int Run() {
#if defined(__SANITIZE_ADDRESS__)
  std::printf("note: built with AddressSanitizer; times and memory are not representative\n");
#endif
  std::random_device random;
  const fs::path root = fs::temp_directory_path() / ("krumel-bench-" + std::to_string(random()));
  fs::create_directories(root / "cookies");
  bool all_met = true;

#if defined(_WIN32)
  // The program's own file system; the big-file measures need the kernel's memory counters of a
  // Linux process and run in the native build.
  Win32FileSystem disk;
#else
  StdFileSystem disk;
  // The big files come first, while the process is still small.
  std::mt19937 bytes(12345);
  const fs::path binary = root / "binary.txt";
  const std::size_t binary_longest =
      WriteBigFile(binary, [&](std::size_t) { return static_cast<char>(bytes() & 0xFF); });
  all_met &= MeasureBigRead("50 MB binary", binary, binary_longest, disk);
  fs::remove(binary);

  const std::string pattern = "name=value; host.example/path\n";
  const fs::path one_line = root / "one-line.txt";
  const std::size_t one_line_longest =
      WriteBigFile(one_line, [&](std::size_t i) { return pattern[i % pattern.size()]; });
  all_met &= MeasureBigRead("50 MB one line", one_line, one_line_longest, disk);
  fs::remove(one_line);
#endif

  WriteCookieFiles(root / "cookies");
  double start_ms = 0;
  all_met &= MeasureStart(root / "cookies", disk, start_ms);
  all_met &= MeasureChanges(root / "cookies", disk, start_ms);
  all_met &= MeasureIdleTick(root / "cookies", disk);

  fs::remove_all(root);
  return all_met ? 0 : 1;
}

}  // namespace
}  // namespace krumel

int main() {
  return krumel::Run();
}
