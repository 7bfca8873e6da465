/*
 * Passes what the channel's thread receives to the window's thread under one mutex. Openings,
 * closings, messages and batches of site changes queue in `events_` in arrival order until `Take`
 * empties them. Answers that carry a request number skip the queue and go to `answers_`. A
 * requester must call `Expect` before its answer can arrive, because `Deliver` drops answers to
 * requests not in `expected_`; `WaitFor` then blocks on `answered_` until that answer or the
 * deadline.
 */
#include "cookies/live/live_inbox.h"

#include <utility>

namespace krumel {
namespace {

// Only `Removed` and `Content` carry a request number, so every other message type goes through
// the event queue.
std::optional<std::uint64_t> RequestOf(const InboundMessage& message) {
  if (const auto* removed = std::get_if<Removed>(&message)) return removed->request;
  if (const auto* content = std::get_if<Content>(&message)) return content->request;
  return std::nullopt;
}

}  // namespace

void LiveInbox::Opened(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  events_.push_back({.kind = LiveEvent::Kind::kOpened, .connection = connection});
}

void LiveInbox::Closed(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  events_.push_back({.kind = LiveEvent::Kind::kClosed, .connection = connection});
}

bool LiveInbox::Deliver(std::uint64_t connection, InboundMessage message) {
  if (auto* change = std::get_if<SiteChange>(&message)) {
    return DeliverChange(connection, std::move(change->site));
  }
  std::lock_guard lock(mutex_);
  if (const auto request = RequestOf(message)) {
    // An answer goes to whoever waits for it, not through the window's tick.
    if (expected_.contains(*request)) {
      answers_.insert_or_assign(*request, std::move(message));
      answered_.notify_all();
    }
    return true;
  }
  // `waiting_` counts this connection's queued events since the last `Take`; the 513th returns
  // false, and the count still rises on a refusal.
  if (++waiting_[connection] > kMaxWaitingMessages) return false;
  events_.push_back(
      {.kind = LiveEvent::Kind::kMessage, .connection = connection, .message = std::move(message)});
  return true;
}

bool LiveInbox::DeliverChange(std::uint64_t connection, SiteCount site) {
  std::lock_guard lock(mutex_);
  // The changes join those of the connection's latest event when that is a batch of changes, so
  // they stay in order with the snapshots around them.
  for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
    if (event->connection != connection) continue;
    if (event->kind == LiveEvent::Kind::kChanges) {
      // A site already in the batch is always updated; only a new site past
      // `kMaxSitesPerConnection` is refused.
      if (event->changes.size() >= kMaxSitesPerConnection && !event->changes.contains(site.site))
        return false;
      event->changes.insert_or_assign(std::move(site.site), site.cookies);
      return true;
    }
    break;
  }
  // A new batch counts as one waiting message however many sites it later gathers.
  if (++waiting_[connection] > kMaxWaitingMessages) return false;
  LiveEvent batch{.kind = LiveEvent::Kind::kChanges, .connection = connection};
  batch.changes.emplace(std::move(site.site), site.cookies);
  events_.push_back(std::move(batch));
  return true;
}

std::vector<LiveEvent> LiveInbox::Take() {
  std::lock_guard lock(mutex_);
  std::vector<LiveEvent> taken(std::make_move_iterator(events_.begin()),
                               std::make_move_iterator(events_.end()));
  events_.clear();
  // Resetting the counts gives each connection a fresh allowance of waiting messages at every
  // tick.
  waiting_.clear();
  return taken;
}

void LiveInbox::Expect(std::uint64_t request) {
  std::lock_guard lock(mutex_);
  expected_.insert(request);
}

std::optional<InboundMessage> LiveInbox::WaitFor(std::uint64_t request,
                                                 std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The predicate also catches an answer that was stored before the wait began, and it guards
  // against spurious wakeups.
  answered_.wait_until(lock, deadline, [&] { return answers_.contains(request); });
  // The request is forgotten even on timeout, so an answer arriving later is dropped by `Deliver`.
  expected_.erase(request);
  const auto answer = answers_.find(request);
  if (answer == answers_.end()) return std::nullopt;
  InboundMessage message = std::move(answer->second);
  answers_.erase(answer);
  return message;
}

}  // namespace krumel
