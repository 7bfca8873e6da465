/*
 * Merges the browsers' cookie stores with the live connections of browsers running the extension
 * into one row list. BuildRows walks the stores' groups in order; for a profile that a listed
 * connection belongs to, it takes that connection's sites in place of the store's rows, and
 * connections that match no store get groups of their own at the end. Refresh and RefreshIfChanged
 * update the stores and the connections first, then rebuild. The sweeps delete in the stores of
 * profiles not connected and ask each listed connection's browser to remove the rest, then
 * rebuild. Every rebuild advances RowsVersion.
 */
#include "cookies/live/browser_rows.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "cookies/browsers/store_clock.h"
#include "cookies/browsers/store_content.h"

namespace krumel {
namespace {

// A connection speaks for a profile only once it is listed and its choice names a profile, so an
// unmatched connection belongs to no store.
bool Belongs(const LiveConnection& connection, const BrowserProfile& profile) {
  return connection.listed && connection.choice.profile && connection.browser == profile.browser &&
         *connection.choice.profile == profile.profile;
}

// Binary search, so the sites must be sorted by name ascending; null when the site is absent.
const StoreSite* FindSite(const std::vector<StoreSite>& sites, std::string_view site) {
  const auto found = std::lower_bound(
      sites.begin(), sites.end(), site,
      [](const StoreSite& known, std::string_view wanted) { return known.site < wanted; });
  return found != sites.end() && found->site == site ? &*found : nullptr;
}

// A connection's rows, each dated by its store's newest cookie where the store had the site, else
// by when the browser first reported it.
void AddConnectionRows(const LiveConnection& connection, const std::vector<StoreSite>* store_sites,
                       std::vector<SourceRow>& rows) {
  // Each row is named by the connection's row prefix plus the site.
  for (const auto& [site, live] : connection.sites) {
    const StoreSite* stored = store_sites ? FindSite(*store_sites, site) : nullptr;
    std::optional<Timestamp> date = live.first_reported;
    // The store's newest date wins; a site the store lacks, or one with no newest date, keeps the
    // time the browser first reported it.
    if (stored != nullptr && stored->newest) date = stored->newest;
    rows.push_back({connection.choice.row_prefix + site, site, date});
  }
}

// Accumulates a part's count and moves its names onto the end of the total.
void Add(SweepResult& total, SweepResult part) {
  total.deleted += part.deleted;
  total.deleted_names.insert(total.deleted_names.end(),
                             std::make_move_iterator(part.deleted_names.begin()),
                             std::make_move_iterator(part.deleted_names.end()));
}

}  // namespace

// Has the live connections apply their pending events, handing them, for a browser, each of its
// stores' profiles with that store's site names to match a new connection against; true when a
// listed connection changed.
bool BrowserRows::UpdateConnections() {
  return live_.Update([this](const std::string& browser) {
    std::vector<KnownProfile> profiles;
    for (const auto& store : stores_.Stores()) {
      if (store->Profile().browser != browser) continue;
      KnownProfile known{store->Profile().profile, {}};
      for (const StoreSite& site : store->Sites()) known.sites.push_back(site.site);
      profiles.push_back(std::move(known));
    }
    return profiles;
  });
}

// Ids of listed connections in the order All() yields them; compared before and after an update to
// see whether a feed began or ended.
std::vector<std::uint64_t> BrowserRows::ListedConnections() const {
  std::vector<std::uint64_t> listed;
  for (const auto& [id, connection] : live_.All()) {
    if (connection.listed) listed.push_back(id);
  }
  return listed;
}

void BrowserRows::Refresh() {
  stores_.Refresh();
  UpdateConnections();
  // A full read always rebuilds, and FeedsChanged reports only what a RefreshIfChanged saw, so it
  // is cleared here.
  feeds_changed_ = false;
  BuildRows();
}

void BrowserRows::RefreshIfChanged() {
  // Taken before the update, so a connection listed or dropped during it shows up as a feed
  // change.
  const std::vector<std::uint64_t> listed_before = ListedConnections();
  stores_.RefreshIfChanged();
  const bool live_changed = UpdateConnections();
  feeds_changed_ = ListedConnections() != listed_before;
  // Without a listed connection's change or new store rows the rows stay as they are and the
  // version does not move.
  if (live_changed || stores_.RowsVersion() != store_rows_seen_) BuildRows();
}

bool BrowserRows::IsConnected(const BrowserProfile& profile) const {
  return std::any_of(live_.All().begin(), live_.All().end(),
                     [&](const auto& entry) { return Belongs(entry.second, profile); });
}

void BrowserRows::BuildRows() {
  // Recorded at the start, so RefreshIfChanged can tell whether the stores changed since this
  // build.
  store_rows_seen_ = stores_.RowsVersion();
  ++rows_version_;
  rows_.clear();
  groups_.clear();
  // The stores give one group per store, in the stores' order.
  const std::vector<RowGroup> store_groups = stores_.Groups();
  const auto& stores = stores_.Stores();
  const std::vector<SourceRow>& store_rows = stores_.Rows();
  std::set<std::uint64_t> placed;
  // The walk stops at the shorter of the stores and their groups.
  for (std::size_t index = 0; index < stores.size() && index < store_groups.size(); ++index) {
    const RowGroup& stored = store_groups[index];
    // Key and read state come from the store; the feed stays 0 until a connection takes over, and
    // end is set once the rows are in.
    RowGroup group{stored.key, rows_.size(), 0, stored.read, 0};
    const auto connection = std::find_if(
        live_.All().begin(), live_.All().end(),
        [&](const auto& entry) { return Belongs(entry.second, stores[index]->Profile()); });
    // A connected profile shows its connection's sites, dated from its store; the group counts as
    // read and records the connection as its feed.
    if (connection != live_.All().end()) {
      AddConnectionRows(connection->second, &stores[index]->Sites(), rows_);
      placed.insert(connection->first);
      group.read = true;
      group.feed = connection->first;
    } else {
      // Otherwise the store's own rows for this group are copied as they are.
      rows_.insert(rows_.end(), store_rows.begin() + static_cast<std::ptrdiff_t>(stored.begin),
                   store_rows.begin() + static_cast<std::ptrdiff_t>(stored.end));
    }
    group.end = rows_.size();
    groups_.push_back(std::move(group));
  }
  // Listed connections that no store claimed follow, each as a group keyed by its row prefix.
  for (const auto& [id, connection] : live_.All()) {
    if (!connection.listed || placed.contains(id)) continue;
    RowGroup group{connection.choice.row_prefix, rows_.size(), 0, true, id};
    AddConnectionRows(connection, nullptr, rows_);
    group.end = rows_.size();
    groups_.push_back(std::move(group));
  }
}

// Collects the connection's unprotected sites and asks its browser to remove them; nothing is sent
// when every site is protected.
SweepResult BrowserRows::SweepConnection(std::uint64_t id, const LiveConnection& connection,
                                         const ProtectedList& protected_list) {
  std::vector<std::string> sites;
  for (const auto& entry : connection.sites) {
    if (!protected_list.Contains(connection.choice.row_prefix + entry.first))
      sites.push_back(entry.first);
  }
  SweepResult result;
  if (sites.empty()) return result;
  // Only what the browser confirmed is counted, and may arrive anew.
  for (const std::string& site : live_.Remove(id, sites)) {
    result.deleted_names.push_back(connection.choice.row_prefix + site);
    ++result.deleted;
  }
  return result;
}

// IsConnected keeps the store sweep off connected profiles, whose sites go through their browser
// instead.
SweepResult BrowserRows::DeleteUnprotected(const ProtectedList& protected_list) {
  SweepResult result = stores_.DeleteUnprotected(
      protected_list, [this](const BrowserProfile& profile) { return IsConnected(profile); });
  // Ids are gathered first and each is looked up again before its sweep, so no iterator is held
  // across the waits for the browser.
  std::vector<std::uint64_t> ids;
  for (const auto& entry : live_.All()) {
    if (entry.second.listed) ids.push_back(entry.first);
  }
  for (const std::uint64_t id : ids) {
    const auto found = live_.All().find(id);
    if (found != live_.All().end()) Add(result, SweepConnection(id, found->second, protected_list));
  }
  // Rebuilt every time, since stores or connections may have lost rows.
  BuildRows();
  return result;
}

SweepResult BrowserRows::DeleteUnprotectedJustConnected(const ProtectedList& protected_list) {
  SweepResult result;
  for (const auto& [id, connection] : live_.All()) {
    // Only connections that completed their first snapshot at the latest update.
    if (connection.just_listed) Add(result, SweepConnection(id, connection, protected_list));
  }
  // Rebuilt only when a browser confirmed a removal.
  if (result.deleted > 0) BuildRows();
  return result;
}

bool BrowserRows::JustConnected() const {
  return std::any_of(live_.All().begin(), live_.All().end(),
                     [](const auto& entry) { return entry.second.just_listed; });
}

// A row is a connection's when the connection is listed, the name starts with its prefix and the
// rest names one of its sites; its cookies are then asked from the browser.
std::optional<std::string> BrowserRows::ContentOf(std::string_view row_name) {
  for (const auto& [id, connection] : live_.All()) {
    if (!connection.listed || !row_name.starts_with(connection.choice.row_prefix)) continue;
    const std::string site(row_name.substr(connection.choice.row_prefix.size()));
    if (!connection.sites.contains(site)) continue;
    const auto cookies = live_.CookiesOf(id, site);
    // A failed ask gives nothing rather than falling back to the store's text.
    if (!cookies) return std::nullopt;
    std::vector<StoreCookie> lines;
    for (const LiveCookie& cookie : *cookies) {
      std::optional<Timestamp> expiry;
      // The expiry goes through TimeAfter with the 1601-to-1970 offset and ticks per second; a
      // cookie without one gets the session-end label.
      if (cookie.expires)
        expiry = TimeAfter(kTicksFrom1601To1970, *cookie.expires, kTicksPerSecond);
      lines.push_back({cookie.name, cookie.path, cookie.value, expiry});
    }
    return CookieLines(lines, dates_);
  }
  // A name no listed connection claims is left to the stores.
  return stores_.ContentOf(row_name);
}

}  // namespace krumel
