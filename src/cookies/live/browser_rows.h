#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/browsers/browser_cookie_stores.h"
#include "cookies/cookie_source.h"
#include "cookies/live/live_connections.h"
#include "platform/timestamp.h"

namespace krumel {

// The browsers' rows: from each profile's store, and while a profile's browser runs with the
// extension, from its connection instead, so that no site is listed twice. A connected profile's
// rows carry the names its store gives them, so protection holds across both feeds; connections
// that belong to no known store follow after the stores' rows.
class BrowserRows final : public CookieSource {
 public:
  BrowserRows(BrowserCookieStores& stores, LiveConnections& live, const DateFormatter& dates)
      : stores_(stores), live_(live), dates_(dates) {}

  void Refresh() override;
  void RefreshIfChanged() override;
  const std::vector<SourceRow>& Rows() const override { return rows_; }
  std::uint64_t RowsVersion() const override { return rows_version_; }
  // One group per store, keyed as the stores key it (read once its store was read or its browser
  // connected), then one per connection that belongs to no store.
  std::vector<RowGroup> Groups() const override { return groups_; }

  // Sweeps the stores of the profiles that are not connected and asks each connected profile's
  // extension to remove the unprotected sites; counts the sites whose removal the browser
  // confirmed.
  SweepResult DeleteUnprotected(const ProtectedList& protected_list) override;
  bool DeferredSweepPossible() override { return stores_.DeferredSweepPossible(); }
  bool JustConnected() const override;
  bool FeedsChanged() const override { return feeds_changed_; }
  // Sweeps, as DeleteUnprotected does, only the profiles that connected at the latest refresh.
  SweepResult DeleteUnprotectedJustConnected(const ProtectedList& protected_list) override;

  // A connected profile's row shows its cookies as the browser tells them now.
  std::optional<std::string> ContentOf(std::string_view row_name) override;

  // The names of the browsers connected now, as the rows name them.
  std::vector<std::string> ConnectedBrowsers() const { return live_.ConnectedBrowsers(); }

 private:
  bool UpdateConnections();
  std::vector<std::uint64_t> ListedConnections() const;
  void BuildRows();
  bool IsConnected(const BrowserProfile& profile) const;
  SweepResult SweepConnection(std::uint64_t id, const LiveConnection& connection,
                              const ProtectedList& protected_list);

  BrowserCookieStores& stores_;
  LiveConnections& live_;
  const DateFormatter& dates_;
  std::uint64_t store_rows_seen_ = 0;  // the stores' RowsVersion at the last build
  std::vector<SourceRow> rows_;
  std::vector<RowGroup> groups_;
  std::uint64_t rows_version_ = 0;
  bool feeds_changed_ = false;
};

}  // namespace krumel
