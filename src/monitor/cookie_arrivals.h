#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cookies/cookie_source.h"
#include "platform/timestamp.h"

namespace krumel {

// Which rows of the sources are new: those whose names the new-cookie check has not dealt with
// yet. It remembers the names of each origin's rows (the cookie folder, each browser profile),
// whichever source gives them and whoever read them, and forgets a name once its row is gone, so
// what it holds grows with the rows, not with time.
class CookieArrivals {
 public:
  // Remembers every row the sources hold at the program's start without announcing it. An origin
  // read for the first time later (a store its browser held until then) is new only in the rows
  // dated after this start.
  void Start(const std::vector<CookieSource*>& sources, Timestamp started);

  // The rows not dealt with yet, in the sources' order, as each source last read them. Compares
  // only when a source's rows changed since the last comparison, or when the rows given last
  // time were not all dealt with. The rows stay new until Remember is called for them.
  std::vector<const SourceRow*> TakeNew(const std::vector<CookieSource*>& sources);
  // One row of the last TakeNew has been dealt with.
  void Remember(const SourceRow& row);
  // Every row of the last TakeNew has been dealt with.
  void AllDealtWith() { unfinished_ = false; }

  // The program deleted these rows' cookies: should they come back, they are new again, even
  // before the next comparison sees them gone.
  void Forget(const std::vector<std::string>& names);

  // How many names it holds.
  std::size_t Size() const { return seen_.size(); }

 private:
  bool AnySourceChanged(const std::vector<CookieSource*>& sources);

  Timestamp started_;
  // Each name with the comparison that last found its row.
  std::unordered_map<std::string, std::uint64_t> seen_;
  // The origins that have been compared, by key.
  std::unordered_set<std::string> origins_;
  // What each source's RowsVersion was at the last comparison, by the source's place.
  std::vector<std::uint64_t> compared_versions_;
  std::uint64_t comparison_ = 0;
  bool unfinished_ = false;
};

}  // namespace krumel
