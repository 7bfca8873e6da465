#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cookies/live/live_message.h"

namespace krumel {

// At most this many sites per connection, and this many messages of a connection waiting for the
// window: beyond that a connection floods and is ended.
inline constexpr std::size_t kMaxSitesPerConnection = 200000;
inline constexpr std::size_t kMaxWaitingMessages = 512;

// What happened on the channel since the window last looked: a connection began, a message
// came, sites changed (the newest count of each site, however often it changed), a connection
// ended.
struct LiveEvent {
  enum class Kind { kOpened, kMessage, kChanges, kClosed };
  Kind kind = Kind::kOpened;
  std::uint64_t connection = 0;
  std::optional<InboundMessage> message{};
  std::map<std::string, std::uint64_t> changes{};
};

// Hands what the channel's thread receives to the window's thread. The channel's thread adds;
// the window's thread takes everything at its tick, and waits here for the answers it asked for.
// A site's changes between two takes count once, so a flood of changes grows nothing.
class LiveInbox {
 public:
  void Opened(std::uint64_t connection);
  // Returns false when the connection sends more than the window can take: end it.
  bool Deliver(std::uint64_t connection, InboundMessage message);
  void Closed(std::uint64_t connection);

  // Everything since the last take, in order.
  std::vector<LiveEvent> Take();

  // Announces that an answer to this request is wanted; answers nobody wants are dropped.
  void Expect(std::uint64_t request);
  // Waits for the answer until the deadline; nothing when none came. Forgets the request.
  std::optional<InboundMessage> WaitFor(std::uint64_t request,
                                        std::chrono::steady_clock::time_point deadline);

 private:
  bool DeliverChange(std::uint64_t connection, SiteCount site);

  std::mutex mutex_;
  std::condition_variable answered_;
  std::deque<LiveEvent> events_;
  std::map<std::uint64_t, std::size_t> waiting_;  // messages waiting per connection
  std::set<std::uint64_t> expected_;
  std::map<std::uint64_t, InboundMessage> answers_;
};

}  // namespace krumel
