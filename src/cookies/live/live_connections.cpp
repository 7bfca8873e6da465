/*
 * Tracks the bridge connections of browsers running the extension, applying the events the inbox
 * collected at each Update. A connection opens empty, takes its parent from the bridge's hello and
 * its browser and profile from the extension's hello, then gathers a snapshot in numbered parts;
 * at the last part it is matched to a profile and becomes listed. Change batches update a listed
 * connection's sites and are held back before that. Remove and CookiesOf send a numbered request
 * over the channel and wait, up to a deadline, for the inbox to return the answer with that
 * number. A message out of place closes the connection through Drop.
 */
#include "cookies/live/live_connections.h"

#include <algorithm>
#include <set>
#include <utility>

namespace krumel {
namespace {

// How long a removal, and a content request, wait for the browser's answer.
constexpr auto kRemovalWait = std::chrono::seconds(5);
constexpr auto kContentWait = std::chrono::seconds(3);

}  // namespace

bool LiveConnections::Update(const KnownProfiles& known_profiles) {
  bool changed = false;
  // After this, just_listed marks only connections whose first snapshot completes in this Update.
  for (auto& entry : connections_) entry.second.just_listed = false;
  // Apply stands left of ||, so every event is applied even after one reported a change.
  for (LiveEvent& event : inbox_.Take()) changed = Apply(event, known_profiles) || changed;
  return changed;
}

bool LiveConnections::Apply(LiveEvent& event, const KnownProfiles& known_profiles) {
  const std::uint64_t id = event.connection;
  switch (event.kind) {
    case LiveEvent::Kind::kOpened:
      // try_emplace keeps an entry an id already has; an opening alone shows no row.
      connections_.try_emplace(id);
      return false;
    case LiveEvent::Kind::kClosed: {
      const auto found = connections_.find(id);
      if (found == connections_.end()) return false;
      const bool listed = found->second.listed;
      connections_.erase(found);
      // Only the loss of a listed connection changes the rows.
      return listed;
    }
    case LiveEvent::Kind::kChanges: {
      const auto found = connections_.find(id);
      if (found == connections_.end()) return false;
      LiveConnection& connection = found->second;
      for (const auto& [site, cookies] : event.changes) {
        // Before the first snapshot completes, each site's latest count is held back, up to the
        // site limit, and applied once the connection is listed.
        if (connection.listed) {
          ApplyChange(connection, site, cookies);
        } else if (connection.early_changes.size() < kMaxSitesPerConnection) {
          connection.early_changes.insert_or_assign(site, cookies);
        }
      }
      return connection.listed;
    }
    case LiveEvent::Kind::kMessage: {
      const auto found = connections_.find(id);
      if (found == connections_.end() || !event.message) return false;
      return ApplyMessage(id, found->second, *event.message, known_profiles);
    }
  }
  return false;
}

bool LiveConnections::ApplyMessage(std::uint64_t id, LiveConnection& connection,
                                   InboundMessage& message, const KnownProfiles& known_profiles) {
  // The bridge's hello records only the parent and whether it waited; no row changes.
  if (auto* bridge = std::get_if<BridgeHello>(&message)) {
    connection.parent = std::move(bridge->parent);
    connection.waited = bridge->waited;
    return false;
  }
  if (auto* hello = std::get_if<ExtensionHello>(&message)) {
    // The browser name uses the parent from the bridge's hello, if one came.
    connection.browser = BrowserOfConnection(connection.parent, hello->browser);
    connection.hello = std::move(*hello);
    // A hello restarts any snapshot in progress.
    connection.incoming.clear();
    connection.next_part = 0;
    // The same profile connected again (its extension restarted): the new connection takes over
    // the old one's rows, so none goes or shows twice while its snapshot comes.
    for (auto other = connections_.begin(); other != connections_.end(); ++other) {
      const LiveConnection& old = other->second;
      if (other->first == id || !old.hello || old.browser != connection.browser ||
          old.hello->profile != connection.hello->profile)
        continue;
      connection.listed = old.listed;
      connection.choice = old.choice;
      connection.sites = old.sites;
      // The old connection is closed and erased; the break is needed because the loop's iterator
      // is no longer valid.
      channel_.Close(other->first);
      connections_.erase(other);
      break;
    }
    return false;
  }
  if (auto* part = std::get_if<SnapshotPart>(&message)) {
    // A snapshot begins with part 0; a part out of order ends the connection.
    if (!connection.hello || (part->part != connection.next_part && part->part != 0) ||
        connection.incoming.size() + part->sites.size() > kMaxSitesPerConnection) {
      return Drop(id);
    }
    // A new part 0 discards the parts gathered so far. Example: after part 2, only part 3 or a new
    // part 0 is accepted, and the site limit counts across all parts.
    if (part->part == 0) connection.incoming.clear();
    connection.next_part = part->part + 1;
    std::move(part->sites.begin(), part->sites.end(), std::back_inserter(connection.incoming));
    if (!part->done) return false;
    return CompleteSnapshot(id, connection, known_profiles);
  }
  // A change comes as a batch, an answer goes to whoever waits for it: anything else here is a
  // message that has no business on this side.
  return Drop(id);
}

bool LiveConnections::CompleteSnapshot(std::uint64_t id, LiveConnection& connection,
                                       const KnownProfiles& known_profiles) {
  // The parts are taken out, so the next snapshot starts empty.
  std::vector<SiteCount> incoming = std::exchange(connection.incoming, {});
  connection.next_part = 0;

  // What a browser that ran before Krumel's reports at first was there when the watch began: it
  // is no new cookie, and dated no later than that.
  const Timestamp now =
      connection.listed || !connection.waited ? clock_.Now() : std::min(clock_.Now(), start_);
  std::map<std::string, LiveSite> sites;
  for (SiteCount& site : incoming) {
    // A site reported with no cookies is left out; a site known before keeps its first-report
    // time, so its date does not move with each snapshot.
    if (site.cookies == 0) continue;
    const auto known = connection.sites.find(site.site);
    const Timestamp first = known != connection.sites.end() ? known->second.first_reported : now;
    sites.insert_or_assign(std::move(site.site), LiveSite{site.cookies, first});
  }
  // The snapshot replaces the site map, so a site it lacks is gone.
  connection.sites = std::move(sites);

  // Matched only once: a listed connection with a profile keeps its choice, including one taken
  // over at its hello.
  if (!connection.listed || !connection.choice.profile) {
    const std::vector<KnownProfile> profiles = known_profiles(connection.browser);
    // The sites decide only between several profiles.
    std::vector<std::string> names;
    if (profiles.size() > 1) {
      names.reserve(connection.sites.size());
      for (const auto& entry : connection.sites) names.push_back(entry.first);
    }
    // Profiles that other listed connections of the same browser hold are passed to the matcher as
    // taken.
    std::set<std::string> taken;
    for (const auto& [other_id, other] : connections_) {
      if (other_id != id && other.listed && other.browser == connection.browser &&
          other.choice.profile)
        taken.insert(*other.choice.profile);
    }
    connection.choice =
        matcher_.Match(connection.browser, connection.hello->profile, profiles, names, taken);
  }
  // just_listed is set only at the first listing, not at later snapshots.
  if (!connection.listed) connection.just_listed = true;
  connection.listed = true;
  // Changes held back while unlisted go on top of the snapshot, and the buffer is emptied.
  for (const auto& [site, cookies] : std::exchange(connection.early_changes, {})) {
    ApplyChange(connection, site, cookies);
  }
  return true;
}

void LiveConnections::ApplyChange(LiveConnection& connection, const std::string& site,
                                  std::uint64_t cookies) {
  // A count of zero means the site has no cookies left, and it leaves the map.
  if (cookies == 0) {
    connection.sites.erase(site);
    return;
  }
  const auto known = connection.sites.find(site);
  if (known != connection.sites.end()) {
    known->second.cookies = cookies;
  } else if (connection.sites.size() < kMaxSitesPerConnection) {
    connection.sites.emplace(site, LiveSite{cookies, clock_.Now()});
  }
}

// Closes over the channel even when the entry is gone; true only when a listed connection left,
// since only then do the rows change.
bool LiveConnections::Drop(std::uint64_t id) {
  channel_.Close(id);
  const auto found = connections_.find(id);
  const bool listed = found != connections_.end() && found->second.listed;
  if (found != connections_.end()) connections_.erase(found);
  return listed;
}

// Each browser once, in the order of the connection map.
std::vector<std::string> LiveConnections::ConnectedBrowsers() const {
  std::vector<std::string> names;
  for (const auto& [id, connection] : connections_) {
    if (!connection.listed) continue;
    if (std::find(names.begin(), names.end(), connection.browser) == names.end())
      names.push_back(connection.browser);
  }
  return names;
}

std::optional<InboundMessage> LiveConnections::Ask(std::uint64_t connection,
                                                   OutboundMessage message, std::uint64_t request) {
  // Removals get the longer wait.
  const auto deadline =
      std::chrono::steady_clock::now() +
      (std::holds_alternative<RemoveRequest>(message) ? kRemovalWait : kContentWait);
  // The request is registered with the inbox before it is sent, so WaitFor can match an answer
  // that comes back at once.
  inbox_.Expect(request);
  channel_.Send(connection, message);
  return inbox_.WaitFor(request, deadline);
}

std::vector<std::string> LiveConnections::Remove(std::uint64_t connection,
                                                 const std::vector<std::string>& sites) {
  // Each request takes a fresh number, by which its answer is matched.
  const std::uint64_t request = next_request_++;
  const auto answer = Ask(connection, RemoveRequest{request, sites}, request);
  std::vector<std::string> removed;
  // A timeout or an answer of another kind counts as nothing removed.
  const auto* done = answer ? std::get_if<Removed>(&*answer) : nullptr;
  if (done == nullptr) return removed;
  const auto found = connections_.find(connection);
  for (const SiteRemoval& site : done->sites) {
    // Only what was asked counts; the browser's word for another site is not taken.
    if (!site.ok || std::find(sites.begin(), sites.end(), site.site) == sites.end()) continue;
    // A site the browser names twice counts once.
    if (std::find(removed.begin(), removed.end(), site.site) != removed.end()) continue;
    removed.push_back(site.site);
    // The connection is looked up after the wait; a confirmed site leaves its map, so the next
    // rebuild leaves it out.
    if (found != connections_.end()) found->second.sites.erase(site.site);
  }
  return removed;
}

std::optional<std::vector<LiveCookie>> LiveConnections::CookiesOf(std::uint64_t connection,
                                                                  const std::string& site) {
  const std::uint64_t request = next_request_++;
  auto answer = Ask(connection, ContentRequest{request, site}, request);
  auto* content = answer ? std::get_if<Content>(&*answer) : nullptr;
  // No answer, or one that is not Content, gives nothing.
  if (content == nullptr) return std::nullopt;
  return std::move(content->cookies);
}

}  // namespace krumel
