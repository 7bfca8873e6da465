// soak: runs the real Krumel.exe for a given time while cookies arrive several times a second,
// rows are protected and unprotected, the list is swept by hand and in deletion mode "1", the log
// is viewed and deleted and a browser's store changes; samples the program's working set and its
// handle, GDI and USER object counts every few seconds; then checks that nothing was lost.
//
//   soak.exe [MINUTES [SAMPLES]]
//     (default 30 minutes; started by bench/soak inside a Wine session; SAMPLES names a file
//     that gets every sample taken)
//
// The last line reads
//   soak: <minutes> min, working set +<MB> MB, handles +<n>, GDI +<n>, USER +<n>, arrived <n>,
//   logged <n>, kept <n>, lost <n>
// and the exit code is 1 when a goal was missed: working set growth after the first minute of
// 1 MB or more, any growth of the counts, a cookie that arrived and was never logged, an
// unprotected one that mode "1" left, or a protected one that went.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/krumel_process.h"
#include "driver/test_state.h"
#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "soak_driver/cookie_traffic.h"
#include "soak_driver/krumel_user.h"
#include "soak_driver/process_sampler.h"

namespace krumel::soak {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Minutes = std::chrono::duration<double, std::ratio<60>>;

constexpr auto kArrivalEvery = milliseconds(300);
constexpr auto kStoreChangeEvery = seconds(2);
constexpr auto kSampleEvery = seconds(5);
constexpr auto kProtectEvery = seconds(7);
constexpr auto kUnprotectEvery = seconds(11);
constexpr auto kSweepEvery = seconds(20);
constexpr auto kViewLogEvery = seconds(45);
constexpr auto kDeleteLogEvery = seconds(90);
// Each cycle: so long in mode "0", then so long in mode "1".
constexpr auto kManualPhase = seconds(60);
constexpr auto kImmediatePhase = seconds(30);
// Long enough for two of the program's one-second ticks.
constexpr auto kSettle = milliseconds(2500);
constexpr double kWorkingSetGoalMb = 1.0;

std::filesystem::path RegistryFolder(const wchar_t* key_path, const wchar_t* name) {
  RegistryKey key;
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path, 0, KEY_READ, key.receive()) != ERROR_SUCCESS ||
      RegQueryValueExW(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS) {
    return {};
  }
  return value;
}

std::filesystem::path ChromeStore() {
  wchar_t local[MAX_PATH] = {};
  GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
  return std::filesystem::path(local) / "Google" / "Chrome" / "User Data" / "Default" / "Network" /
         "Cookies";
}

// The row names of the log's "… wurde angelegt am: …" lines.
std::vector<std::string> LoggedNames() {
  constexpr std::string_view kEntry = " wurde angelegt am: ";
  std::vector<std::string> names;
  for (const std::string& line : browser_tests::LogLines()) {
    if (const auto at = line.find(kEntry); at != std::string::npos)
      names.push_back(line.substr(0, at));
  }
  return names;
}

// A count's growth beside its value after the first minute, or "n/a" when the system reported
// it as 0 throughout.
std::string Growth(std::uint64_t ProcessSample::*count, const std::vector<ProcessSample>& samples,
                   const ProcessSample& first_minute, long long& growth) {
  const bool reported = std::any_of(samples.begin(), samples.end(),
                                    [&](const ProcessSample& s) { return s.*count != 0; });
  growth =
      static_cast<long long>(samples.back().*count) - static_cast<long long>(first_minute.*count);
  if (!reported) {
    growth = 0;
    return "n/a";
  }
  char text[32] = {};
  std::snprintf(text, sizeof text, "%+lld", growth);
  return text;
}

class Soak {
 public:
  Soak(const browser_tests::KrumelProcess& krumel, CookieTraffic& traffic)
      : krumel_(krumel), user_(krumel), traffic_(traffic) {}

  bool Run(Clock::duration length);
  // Prints the figures and writes every sample to `samples_path` (when given) as lines of tab-
  // separated minute, working set in bytes, handles, GDI and USER objects.
  int Report(int minutes, const std::wstring& samples_path);

 private:
  bool Act(Clock::time_point now);
  bool Fail(const std::string& why) {
    std::printf("soak: %s\n", why.c_str());
    failed_ = true;
    return false;
  }
  bool SetMode(const char* mode);
  void Settle() { std::this_thread::sleep_for(kSettle); }
  void CollectLog() {
    for (std::string& name : LoggedNames()) logged_.insert(std::move(name));
  }
  bool ProtectOne();
  bool UnprotectOne();
  bool CheckImmediateSweep();

  void TakeSample() {
    samples_.push_back(SampleProcess(krumel_.Process()));
    sample_minutes_.push_back(Minutes(Clock::now() - start_).count());
  }
  void WriteSamples(const std::wstring& path) const;
  void PrintWorkingSetCourse() const;

  const browser_tests::KrumelProcess& krumel_;
  KrumelUser user_;
  CookieTraffic& traffic_;
  Clock::time_point start_ = Clock::now();
  std::vector<ProcessSample> samples_;
  // When each sample was taken, in minutes from the start.
  std::vector<double> sample_minutes_;
  std::optional<ProcessSample> first_minute_;
  std::set<std::string> logged_;
  std::set<std::string> protected_;
  std::mt19937 random_{4711};
  // One of the two modes the soak switches between, "0" and "1": the literals themselves.
  std::string_view mode_ = "0";
  std::uint64_t left_by_mode_1_ = 0;
  std::uint64_t protects_ = 0;
  std::uint64_t unprotects_ = 0;
  std::uint64_t sweeps_ = 0;
  std::uint64_t log_views_ = 0;
  std::uint64_t log_deletions_ = 0;
  bool failed_ = false;
};

bool Soak::SetMode(const char* mode) {
  browser_tests::SetStartupSetting("Modus", mode);
  if (!user_.ReloadOptions()) return Fail(std::string("could not switch to mode ") + mode);
  mode_ = mode;
  return true;
}

bool Soak::ProtectOne() {
  const auto rows = user_.Rows();
  if (!rows) return Fail("the list did not answer");
  std::vector<std::string> active;
  // Not a site that the browser has just let go: the list still shows it until the next look,
  // and a protected row is expected to stay.
  for (const ListedRow& row : *rows) {
    if (row.status == "Aktiv" && !traffic_.LetGo(row.name)) active.push_back(row.name);
  }
  if (active.empty()) return true;
  const std::string name =
      active[std::uniform_int_distribution<std::size_t>(0, active.size() - 1)(random_)];
  if (!user_.Protect(name)) return true;  // swept meanwhile
  // The click protects the row selected when it arrives: none, when a sweep in mode "1" took the
  // row between reading the list and the click. Only a row the list shows as protected counts.
  const bool shown_protected = krumel_.WaitUntil(
      [&] {
        const auto now = user_.Rows();
        return now && std::any_of(now->begin(), now->end(), [&](const ListedRow& row) {
                 return row.name == name && row.status == "Gesichert";
               });
      },
      2000);
  if (!shown_protected) return true;
  protected_.insert(name);
  ++protects_;
  return true;
}

bool Soak::UnprotectOne() {
  if (protected_.empty()) return true;
  auto chosen = protected_.begin();
  std::advance(chosen,
               std::uniform_int_distribution<std::size_t>(0, protected_.size() - 1)(random_));
  if (!user_.Unprotect(*chosen)) {
    return Fail("could not unprotect " + *chosen + " (" + traffic_.HistoryOf(*chosen) + ")");
  }
  protected_.erase(chosen);
  ++unprotects_;
  return true;
}

// After a while in mode "1" with no new arrivals, only protected rows are left.
bool Soak::CheckImmediateSweep() {
  Settle();
  const auto rows = user_.Rows();
  if (!rows) return Fail("the list did not answer");
  for (const ListedRow& row : *rows) {
    if (protected_.contains(row.name)) continue;
    ++left_by_mode_1_;
    std::printf("soak: mode \"1\" left the unprotected row %s\n", row.name.c_str());
  }
  return true;
}

bool Soak::Run(Clock::duration length) {
  start_ = Clock::now();
  const auto start = start_;
  auto next_arrival = start, next_store = start, next_sample = start;
  auto next_protect = start + kProtectEvery, next_unprotect = start + kUnprotectEvery;
  auto next_sweep = start + kSweepEvery, next_view = start + kViewLogEvery;
  auto next_delete = start + kDeleteLogEvery;
  auto phase_end = start + kManualPhase;
  while (!failed_ && Clock::now() - start < length) {
    const auto now = Clock::now();
    if (!krumel_.Running()) return Fail("Krumel's ended");
    if (const auto box = krumel_.MessageBoxText()) return Fail("a message box shows: " + *box);
    if (now >= next_sample) {
      TakeSample();
      if (!first_minute_ && now - start >= std::chrono::minutes(1)) first_minute_ = samples_.back();
      next_sample += kSampleEvery;
    }
    if (now >= next_arrival) {
      if (!traffic_.AddCookieFile()) return Fail(traffic_.WhyNot());
      next_arrival += kArrivalEvery;
    }
    if (now >= next_store) {
      if (!traffic_.ChangeStore(protected_)) return Fail(traffic_.WhyNot());
      next_store += kStoreChangeEvery;
    }
    if (now >= next_protect) {
      if (!ProtectOne()) return false;
      next_protect = Clock::now() + kProtectEvery;
    }
    if (now >= next_unprotect) {
      if (!UnprotectOne()) return false;
      next_unprotect = Clock::now() + kUnprotectEvery;
    }
    if (now >= next_sweep && mode_ == "0") {
      if (!user_.Sweep()) return Fail("the sweep did not answer");
      ++sweeps_;
      next_sweep = Clock::now() + kSweepEvery;
    }
    if (now >= next_view) {
      if (!user_.ViewLog()) return Fail("the log viewer did not open and close");
      ++log_views_;
      next_view = Clock::now() + kViewLogEvery;
    }
    if (now >= next_delete) {
      // No arrivals meanwhile: every line the program will write for what arrived is written.
      Settle();
      CollectLog();
      if (std::filesystem::exists(browser_tests::LogFile()) && !user_.DeleteLog()) {
        return Fail("the log could not be deleted");
      }
      ++log_deletions_;
      next_delete = Clock::now() + kDeleteLogEvery;
    }
    if (now >= phase_end) {
      if (mode_ == "1" && !CheckImmediateSweep()) return false;
      if (!SetMode(mode_ == "0" ? "1" : "0")) return false;
      phase_end = Clock::now() + (mode_ == "0" ? kManualPhase : kImmediatePhase);
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (failed_) return false;
  Settle();
  CollectLog();
  TakeSample();
  return true;
}

void Soak::WriteSamples(const std::wstring& path) const {
  std::FILE* file = _wfopen(path.c_str(), L"w");
  if (file == nullptr) {
    std::printf("soak: could not write the samples\n");
    return;
  }
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    std::fprintf(file, "%.3f\t%llu\t%llu\t%llu\t%llu\n", sample_minutes_[i],
                 static_cast<unsigned long long>(samples_[i].working_set_bytes),
                 static_cast<unsigned long long>(samples_[i].handles),
                 static_cast<unsigned long long>(samples_[i].gdi_objects),
                 static_cast<unsigned long long>(samples_[i].user_objects));
  }
  std::fclose(file);
}

// The working set after the first minute: its lowest and highest sample, and the growth that the
// straight line through those samples gives (least squares) beside the last sample's, which single
// samples move by a megabyte either way.
void Soak::PrintWorkingSetCourse() const {
  constexpr double kMb = 1024.0 * 1024.0;
  double n = 0, sum_x = 0, sum_y = 0, sum_xx = 0, sum_xy = 0;
  double lowest = 0, highest = 0, first_x = 0, last_x = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const double x = sample_minutes_[i];
    if (x < 1.0) continue;
    const double y = static_cast<double>(samples_[i].working_set_bytes) / kMb;
    if (n == 0) {
      lowest = highest = y;
      first_x = x;
    }
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    last_x = x;
    ++n;
    sum_x += x;
    sum_y += y;
    sum_xx += x * x;
    sum_xy += x * y;
  }
  const double spread = n * sum_xx - sum_x * sum_x;
  if (n < 2 || spread <= 0) return;
  const double slope = (n * sum_xy - sum_x * sum_y) / spread;
  std::printf(
      "soak: working set after the first minute: lowest %.1f MB, highest %.1f MB; the line "
      "through its %.0f samples grows %+.2f MB over %.0f min\n",
      lowest, highest, n, slope * (last_x - first_x), last_x - first_x);
}

int Soak::Report(int minutes, const std::wstring& samples_path) {
  if (krumel_.Running()) CollectLog();
  if (samples_.empty()) TakeSample();
  if (!samples_path.empty()) WriteSamples(samples_path);
  PrintWorkingSetCourse();
  const ProcessSample first_minute = first_minute_.value_or(samples_.front());
  const double working_set_mb = (static_cast<double>(samples_.back().working_set_bytes) -
                                 static_cast<double>(first_minute.working_set_bytes)) /
                                (1024.0 * 1024.0);
  long long handle_growth = 0, gdi_growth = 0, user_growth = 0;
  const std::string handles =
      Growth(&ProcessSample::handles, samples_, first_minute, handle_growth);
  const std::string gdi = Growth(&ProcessSample::gdi_objects, samples_, first_minute, gdi_growth);
  const std::string user_objects =
      Growth(&ProcessSample::user_objects, samples_, first_minute, user_growth);

  std::uint64_t lost = 0;
  for (const std::string& name : traffic_.Arrived()) {
    if (logged_.contains(name)) continue;
    ++lost;
    if (lost <= 20) {
      std::printf("soak: arrived but never logged: %s (%s)\n", name.c_str(),
                  traffic_.HistoryOf(name).c_str());
    }
  }
  const std::uint64_t logged = traffic_.Arrived().size() - lost;
  // Every protected row is still listed; its cookie was never swept.
  const auto rows = user_.Rows();
  std::uint64_t kept = 0;
  for (const std::string& name : protected_) {
    const bool listed = rows && std::any_of(rows->begin(), rows->end(), [&](const ListedRow& row) {
                          return row.name == name && row.status == "Gesichert";
                        });
    if (listed) {
      ++kept;
    } else {
      ++lost;
      std::printf("soak: protected but gone: %s\n", name.c_str());
    }
  }
  std::printf(
      "soak: first minute: working set %.1f MB, handles %llu, GDI %llu, USER %llu; %llu samples\n",
      static_cast<double>(first_minute.working_set_bytes) / (1024.0 * 1024.0),
      static_cast<unsigned long long>(first_minute.handles),
      static_cast<unsigned long long>(first_minute.gdi_objects),
      static_cast<unsigned long long>(first_minute.user_objects),
      static_cast<unsigned long long>(samples_.size()));
  std::printf(
      "soak: %llu protects, %llu unprotects, %llu sweeps by hand, %llu log views, "
      "%llu log deletions, %llu rows left by mode \"1\"\n",
      static_cast<unsigned long long>(protects_), static_cast<unsigned long long>(unprotects_),
      static_cast<unsigned long long>(sweeps_), static_cast<unsigned long long>(log_views_),
      static_cast<unsigned long long>(log_deletions_),
      static_cast<unsigned long long>(left_by_mode_1_));
  std::printf(
      "soak: %d min, working set %+.1f MB, handles %s, GDI %s, USER %s, arrived %llu, "
      "logged %llu, kept %llu, lost %llu\n",
      minutes, working_set_mb, handles.c_str(), gdi.c_str(), user_objects.c_str(),
      static_cast<unsigned long long>(traffic_.Arrived().size()),
      static_cast<unsigned long long>(logged), static_cast<unsigned long long>(kept),
      static_cast<unsigned long long>(lost));
  const bool met = !failed_ && working_set_mb < kWorkingSetGoalMb && handle_growth <= 0 &&
                   gdi_growth <= 0 && user_growth <= 0 && lost == 0 && left_by_mode_1_ == 0;
  return met ? 0 : 1;
}

int Run(int minutes, const std::wstring& samples_path) {
  std::string why_not;
  if (!browser_tests::PrepareRun(why_not)) {
    std::printf("soak: %s\n", why_not.c_str());
    return 1;
  }
  const std::filesystem::path cookies = RegistryFolder(
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", L"Cookies");
  const std::filesystem::path store = ChromeStore();
  std::filesystem::remove_all(store.parent_path().parent_path().parent_path());
  CookieTraffic traffic(cookies, store);
  int result = 1;
  auto krumel = browser_tests::KrumelProcess::Start(why_not);
  // The main window exists from the start of the program's load but shows only once the load
  // has filled the list and remembered the rows it found. A cookie made before that is one the
  // program found at its start, which it rightly never announces: the traffic waits for it.
  if (krumel &&
      !krumel->WaitUntil([&] { return IsWindowVisible(krumel->MainWindow()) != FALSE; })) {
    why_not = "its main window did not show";
    krumel->Kill();
    krumel.reset();
  }
  if (krumel) {
    Soak soak(*krumel, traffic);
    soak.Run(std::chrono::minutes(minutes));
    result = soak.Report(minutes, samples_path);
    if (!krumel->Close(10000)) krumel->Kill();
  } else {
    std::printf("soak: %s\n", why_not.c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(store.parent_path().parent_path().parent_path(), ignored);
  browser_tests::RestoreRun();
  return result;
}

}  // namespace
}  // namespace krumel::soak

int wmain(int argc, wchar_t** argv) {
  const int minutes = argc > 1 ? std::max(1, _wtoi(argv[1])) : 30;
  const int result = krumel::soak::Run(minutes, argc > 2 ? argv[2] : L"");
  std::fflush(stdout);
  return result;
}
