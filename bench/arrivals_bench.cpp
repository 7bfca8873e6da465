// What the new-cookie check's memory of the rows it has dealt with holds and costs at 50,000
// rows: the memory it takes, one comparison after a single row arrived, against building the
// rows themselves. Not a test: run build/<folder>/bench/arrivals_bench by hand.

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cookies/cookie_source.h"
#include "monitor/cookie_arrivals.h"

namespace krumel {
namespace {

// Ten profiles share these rows evenly: 5,000 sites each, so kRows must stay a multiple of ten.
constexpr int kRows = 50'000;

// 5,000 sites of each of ten profiles, named as the stores name their rows.
class ManyRows final : public CookieSource {
 public:
  ManyRows() {
    for (int profile = 0; profile < 10; ++profile) {
      const std::string prefix = "Chrome (Profile " + std::to_string(profile) + "): ";
      // The group opens at the current row count, and its end is set once its rows are in. For
      // example, profile 1 spans rows 5,000 to 10,000.
      RowGroup group{prefix, rows_.size(), 0, true};
      for (int site = 0; site < kRows / 10; ++site) {
        const std::string host = "site" + std::to_string(site) + ".example";
        rows_.push_back({prefix + host, host, Timestamp{site}});
      }
      group.end = rows_.size();
      groups_.push_back(group);
    }
  }
  // Appends to the last group, which is profile 9, and widens its end. It also moves the version,
  // so RowsVersion differs from what was last seen.
  void Add(const std::string& name) {
    rows_.push_back({name, "neu.example", Timestamp{1}});
    groups_.back().end = rows_.size();
    ++version_;
  }

  void Refresh() override {}
  void RefreshIfChanged() override {}
  const std::vector<SourceRow>& Rows() const override { return rows_; }
  std::uint64_t RowsVersion() const override { return version_; }
  std::vector<RowGroup> Groups() const override { return groups_; }
  SweepResult DeleteUnprotected(const ProtectedList&) override { return {}; }
  std::optional<std::string> ContentOf(std::string_view) override { return std::nullopt; }

 private:
  std::vector<SourceRow> rows_;
  std::vector<RowGroup> groups_;
  std::uint64_t version_ = 1;
};

template <typename Work>
double TimeMs(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Bytes glibc's allocator has handed out and not yet freed. Differences of it measure what a step
// keeps allocated.
std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

}  // namespace
}  // namespace krumel

int main() {
  using namespace krumel;
  std::size_t before_rows = HeapInUse();
  ManyRows source;
  // Heap growth across the constructor: the 50,000 rows and their groups.
  const double rows_bytes = static_cast<double>(HeapInUse() - before_rows);
  std::vector<CookieSource*> sources{&source};

  CookieArrivals arrivals;
  const std::size_t before = HeapInUse();
  const double start_ms = TimeMs([&] { arrivals.Start(sources, Timestamp{0}); });
  // Whatever Start kept allocated counts as the memory of rows dealt with.
  const double held_bytes = static_cast<double>(HeapInUse() - before);

  // Starts high so the first round's time replaces it; each later round keeps the least.
  double compare_ms = 1e9;
  double idle_ms = 1e9;
  // Each round adds one new row, then times its comparison and a second TakeNew with nothing added
  // since.
  for (int round = 0; round < 5; ++round) {
    source.Add("Chrome (Profile 9): neu" + std::to_string(round) + ".example");
    compare_ms = std::min(compare_ms, TimeMs([&] {
                            for (const auto& arrival : arrivals.TakeNew(sources))
                              arrivals.Remember(arrival);
                            arrivals.AllDealtWith();
                          }));
    // No row was added since the comparison above, so this times a tick with no change.
    idle_ms = std::min(idle_ms, TimeMs([&] { arrivals.TakeNew(sources); }));
  }
  std::printf("arrivals: %d rows held in %.1f MB (%.0f bytes a row; the rows themselves %.1f MB)\n",
              kRows, held_bytes / 1e6, held_bytes / kRows, rows_bytes / 1e6);
  std::printf(
      "arrivals: remembering them at the start %.1f ms; a comparison after one arrival "
      "%.2f ms; a tick with no change %.4f ms\n",
      start_ms, compare_ms, idle_ms);
  return 0;
}
