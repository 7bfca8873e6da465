// The messages of a browser's extension and its bridge, as anybody on the channel may send them:
// what Krumel's reads of each, and what its connections make of a run of them.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checks/text_model.h"
#include "checks/verdict.h"
#include "cookies/live/live_connections.h"
#include "cookies/live/live_inbox.h"
#include "cookies/live/live_message.h"
#include "fakes.h"

namespace krumel::fuzz {
namespace {

// The window's side of the channel, with no browser behind it: nothing is ever answered.
class SilentChannel final : public LiveChannel {
 public:
  void Send(std::uint64_t, const OutboundMessage&) override {}
  void Close(std::uint64_t connection) override { closed.push_back(connection); }
  std::vector<std::uint64_t> closed;
};

bool SiteWithinBounds(std::string_view site) {
  return !site.empty() && site.size() <= kMaxSiteLength && IsUtf8(site);
}

// Whatever was read, writing it out and reading that again gives the same message.
template <typename Message, typename Parse>
void CheckRoundTrip(const Message& message, Parse parse, Verdict& verdict) {
  const std::string written = ToJson(message);
  verdict.Require(IsUtf8(written), "a message is written as UTF-8");
  const auto again = parse(written);
  verdict.Require(again.has_value(), "what was read is read again once written");
  if (again) verdict.Require(ToJson(*again) == written, "reading what was written changes nothing");
}

void CheckSites(const InboundMessage& message, Verdict& verdict) {
  if (const auto* part = std::get_if<SnapshotPart>(&message)) {
    verdict.Require(part->sites.size() <= kMaxSitesPerMessage, "a part holds a bounded count");
    for (const SiteCount& site : part->sites)
      verdict.Require(SiteWithinBounds(site.site), "a part's site is a bounded UTF-8 name");
  } else if (const auto* change = std::get_if<SiteChange>(&message)) {
    verdict.Require(SiteWithinBounds(change->site.site), "a change's site is a bounded name");
  } else if (const auto* content = std::get_if<Content>(&message)) {
    verdict.Require(content->cookies.size() <= kMaxCookiesPerSite, "content is bounded");
    for (const LiveCookie& cookie : content->cookies) {
      verdict.Require(IsUtf8(cookie.name) && IsUtf8(cookie.value) && IsUtf8(cookie.path),
                      "a cookie's texts are UTF-8");
    }
  }
}

}  // namespace

void CheckLiveMessages(std::string_view input, Verdict& verdict) {
  // The whole input as one message, both ways.
  if (const auto inbound = ParseInbound(input)) {
    CheckSites(*inbound, verdict);
    CheckRoundTrip(*inbound, ParseInbound, verdict);
  }
  if (const auto outbound = ParseOutbound(input)) CheckRoundTrip(*outbound, ParseOutbound, verdict);

  // Each line a message of one connection, as far as they can be read: the channel ends a
  // connection at its first message that cannot.
  LiveInbox inbox;
  SilentChannel channel;
  testing::FakeClock clock;
  LiveConnections live(inbox, channel, clock);
  inbox.Opened(1);
  bool open = true;
  std::size_t begin = 0;
  while (open && begin < input.size()) {
    const std::size_t end = std::min(input.find('\n', begin), input.size());
    auto message = ParseInbound(input.substr(begin, end - begin));
    open = message && inbox.Deliver(1, std::move(*message));
    begin = end + 1;
    // Now and then the window takes what came, as its ticks do.
    if (begin % 3 == 0) live.Update([](const std::string&) { return std::vector<KnownProfile>{}; });
  }
  if (!open) inbox.Closed(1);
  live.Update([](const std::string& browser) {
    return std::vector<KnownProfile>{{"", {"a.test", "b.test"}}, {browser, {"c.test"}}};
  });

  for (const auto& [id, connection] : live.All()) {
    verdict.Require(connection.sites.size() <= kMaxSitesPerConnection,
                    "a connection holds a bounded count of sites");
    for (const auto& [site, counted] : connection.sites) {
      verdict.Require(SiteWithinBounds(site), "a listed site is a bounded UTF-8 name");
      verdict.Require(counted.cookies > 0, "a listed site has cookies");
    }
    if (connection.listed) {
      verdict.Require(!connection.browser.empty(), "a listed connection names its browser");
      verdict.Require(IsUtf8(connection.choice.row_prefix), "a row prefix is UTF-8");
    }
  }
  verdict.Require(open || live.All().empty(), "a connection that sent garbage is gone");
}

}  // namespace krumel::fuzz
