#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cookies/live/live_channel.h"
#include "cookies/live/live_inbox.h"
#include "cookies/live/live_message.h"
#include "cookies/live/live_profile_match.h"
#include "platform/timestamp.h"

namespace krumel {

// A site of a connected profile: its cookies now, and when the browser first reported it.
struct LiveSite {
  std::uint64_t cookies = 0;
  Timestamp first_reported;
};

// One bridge's connection, from its first message to its end.
struct LiveConnection {
  std::string parent;   // the program that started the bridge
  bool waited = false;  // the browser ran before Krumel's
  std::optional<ExtensionHello> hello;
  std::string browser;  // as the rows name it, once the extension said hello
  // The snapshot coming in, part by part.
  std::vector<SiteCount> incoming;
  std::uint64_t next_part = 0;
  // Changes that came before the first snapshot was complete, applied after it.
  std::map<std::string, std::uint64_t> early_changes;
  // Listed once its first snapshot is complete: then its profile and its sites are known.
  bool listed = false;
  ProfileChoice choice;
  std::map<std::string, LiveSite> sites;
  // Listed at the latest update: in deletion mode "2" a profile is swept as it connects.
  bool just_listed = false;
};

// The profiles of a browser as their stores were last read, to match a connection against.
using KnownProfiles = std::function<std::vector<KnownProfile>(const std::string& browser)>;

// The connections of the running browsers' extensions, kept on the window's thread: they take
// what the channel received at each tick, and ask the extensions to remove a site's cookies or to
// tell a site's cookies for the content view.
class LiveConnections {
 public:
  LiveConnections(LiveInbox& inbox, LiveChannel& channel, const Clock& clock)
      : inbox_(inbox), channel_(channel), clock_(clock), start_(clock.Now()) {}

  // Takes what arrived since the last update; the connections listed by it are marked as just
  // listed until the next update. Returns whether a listed connection's sites or the
  // set of listed connections changed.
  bool Update(const KnownProfiles& known_profiles);

  const std::map<std::uint64_t, LiveConnection>& All() const { return connections_; }
  // The names of the browsers connected now, as their rows name them, each once.
  std::vector<std::string> ConnectedBrowsers() const;

  // Asks the connection's extension to remove every cookie of these sites and waits for its
  // answer: the sites it removed. Those go from the connection's sites at once.
  std::vector<std::string> Remove(std::uint64_t connection, const std::vector<std::string>& sites);
  // Asks for one site's cookies with their values and waits for them; nothing when no answer
  // came.
  std::optional<std::vector<LiveCookie>> CookiesOf(std::uint64_t connection,
                                                   const std::string& site);

 private:
  bool Apply(LiveEvent& event, const KnownProfiles& known_profiles);
  bool ApplyMessage(std::uint64_t id, LiveConnection& connection, InboundMessage& message,
                    const KnownProfiles& known_profiles);
  bool CompleteSnapshot(std::uint64_t id, LiveConnection& connection,
                        const KnownProfiles& known_profiles);
  void ApplyChange(LiveConnection& connection, const std::string& site, std::uint64_t cookies);
  // Ends the connection; returns whether it had rows.
  bool Drop(std::uint64_t id);
  std::optional<InboundMessage> Ask(std::uint64_t connection, OutboundMessage message,
                                    std::uint64_t request);

  LiveInbox& inbox_;
  LiveChannel& channel_;
  const Clock& clock_;
  Timestamp start_;  // when the watch began
  ProfileMatcher matcher_;
  std::map<std::uint64_t, LiveConnection> connections_;
  std::uint64_t next_request_ = 1;
};

}  // namespace krumel
