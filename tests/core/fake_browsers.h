#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cookies/live/live_channel.h"
#include "cookies/live/live_inbox.h"

namespace krumel::testing {

// The bridges' side of the channel, played by the test: what the window sends, and the browser's
// answers, given back at once as a browser that removes what it is asked to would.
class FakeBrowsers final : public LiveChannel {
 public:
  explicit FakeBrowsers(LiveInbox& inbox) : inbox_(inbox) {}

  void Send(std::uint64_t connection, const OutboundMessage& message) override {
    sent.emplace_back(connection, ToJson(message));
    if (const auto* remove = std::get_if<RemoveRequest>(&message)) {
      Removed answer{remove->request, {}};
      for (const std::string& site : remove->sites)
        answer.sites.push_back({site, !refusing.contains(site)});
      inbox_.Deliver(connection, answer);
    } else if (const auto* content = std::get_if<ContentRequest>(&message)) {
      if (answering_content) inbox_.Deliver(connection, Content{content->request, cookies});
    }
  }
  void Close(std::uint64_t connection) override { closed.push_back(connection); }

  std::vector<std::pair<std::uint64_t, std::string>> sent;
  std::vector<std::uint64_t> closed;
  std::set<std::string> refusing;
  bool answering_content = true;
  std::vector<LiveCookie> cookies;

 private:
  LiveInbox& inbox_;
};

}  // namespace krumel::testing
