// A browser that connects with 50,000 cookies on 5,000 sites: from its first message until its
// rows are listed and the new-cookie check has compared them, against reading the same snapshot's
// messages alone. Not a test: run build/<folder>/bench/live_bench by hand, best from a build
// without sanitizers. Exits with 1 when the goal is missed.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cookies/browsers/browser_cookie_stores.h"
#include "cookies/live/browser_rows.h"
#include "cookies/live/live_connections.h"
#include "cookies/live/live_inbox.h"
#include "cookies/live/live_message.h"
#include "monitor/cookie_arrivals.h"
#include "platform/portable/std_file_system.h"

namespace krumel {
namespace {

constexpr int kSites = 5'000;
constexpr std::uint64_t kCookiesPerSite = 10;
// As the extension sends a snapshot: at most this many sites a message.
constexpr int kSitesPerMessage = 2'000;
constexpr int kRounds = 9;
constexpr double kGoal = 1.5;

class NoChannel final : public LiveChannel {
 public:
  void Send(std::uint64_t, const OutboundMessage&) override {}
  void Close(std::uint64_t) override {}
};

class FixedClock final : public Clock {
 public:
  Timestamp Now() const override { return Timestamp{13'400'000'000LL * kTicksPerSecond}; }
};

class PlainDates final : public DateFormatter {
 public:
  std::string GeneralDate(Timestamp when) const override { return std::to_string(when.ticks); }
};

// The snapshot's messages as the bridge passes them on.
std::vector<std::string> SnapshotTexts() {
  std::vector<std::string> texts;
  texts.push_back(ToJson(InboundMessage{BridgeHello{"chrome.exe", false}}));
  texts.push_back(ToJson(InboundMessage{ExtensionHello{"Chrome", "0f6c1d2e"}}));
  for (int first = 0, part = 0; first < kSites; first += kSitesPerMessage, ++part) {
    SnapshotPart snapshot{static_cast<std::uint64_t>(part), {}, first + kSitesPerMessage >= kSites};
    for (int site = first; site < std::min(kSites, first + kSitesPerMessage); ++site)
      snapshot.sites.push_back({"site" + std::to_string(site) + ".example", kCookiesPerSite});
    texts.push_back(ToJson(InboundMessage{snapshot}));
  }
  return texts;
}

template <typename Work>
double QuickestMs(Work&& work) {
  double quickest = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    quickest =
        std::min(quickest,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  return quickest;
}

}  // namespace
}  // namespace krumel

int main() {
  using namespace krumel;
  const std::vector<std::string> texts = SnapshotTexts();
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();

  std::size_t parsed = 0;
  const double parse_ms = QuickestMs([&] {
    for (const std::string& text : texts) parsed += ParseInbound(text).has_value();
  });

  StdFileSystem files;
  PlainDates dates;
  FixedClock clock;
  NoChannel channel;
  std::size_t listed = 0;
  const double connect_ms = QuickestMs([&] {
    // What the channel's thread does with each message, then the window's next tick.
    BrowserCookieStores stores(files, dates, BrowserFolders{});
    LiveInbox inbox;
    LiveConnections live(inbox, channel, clock);
    BrowserRows rows(stores, live, dates);
    std::vector<CookieSource*> sources{&rows};
    CookieArrivals arrivals;
    arrivals.Start(sources, clock.Now());
    inbox.Opened(1);
    for (const std::string& text : texts) inbox.Deliver(1, *ParseInbound(text));
    rows.RefreshIfChanged();
    listed = rows.Rows().size();
    for (const auto& arrival : arrivals.TakeNew(sources)) arrivals.Remember(arrival);
  });

  const double ratio = connect_ms / parse_ms;
  std::printf("snapshot: %d sites, %llu cookies, %zu messages, %zu bytes\n", kSites,
              static_cast<unsigned long long>(kSites * kCookiesPerSite), texts.size(), bytes);
  std::printf("read the messages alone: %.1f ms\n", parse_ms);
  std::printf("connect: from the first message to %zu rows listed and compared: %.1f ms\n", listed,
              connect_ms);
  const bool met = listed == static_cast<std::size_t>(kSites) && ratio <= kGoal;
  std::printf("connect %.2f times reading alone (goal: at most %.1f) %s\n", ratio, kGoal,
              met ? "met" : "MISSED");
  return met ? 0 : 1;
}
