#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cookies/cookie_source.h"
#include "platform/timestamp.h"

namespace krumel {

// Which rows of the sources are new: those whose names the new-cookie check has not dealt with
// yet. It remembers the names of each origin's rows (the cookie folder, each browser profile),
// whichever source gives them and whoever read them, and forgets a name once its row is gone, so
// what it holds grows with the rows, not with time.
class CookieArrivals {
  using Names = std::unordered_map<std::string, std::uint64_t>;

 public:
  // A row not dealt with yet, and the origin whose names it joins once it is.
  struct Arrival {
    const SourceRow* row;
    Names* origin;
  };

  // Remembers every row the sources hold at the program's start without announcing it. An origin
  // read for the first time later (a store its browser held until then) is new only in the rows
  // dated after this start.
  void Start(const std::vector<CookieSource*>& sources, Timestamp started);

  // The rows not dealt with yet, in the sources' order, as each source last read them. Looks
  // only at the origins of the sources whose rows changed since the last look, and at all of
  // them when the rows given last time were not all dealt with. The rows stay new until
  // Remember is called for them.
  std::vector<Arrival> TakeNew(const std::vector<CookieSource*>& sources);
  // One row of the last TakeNew has been dealt with.
  void Remember(const Arrival& arrival);
  // Every row of the last TakeNew has been dealt with.
  void AllDealtWith() { unfinished_ = false; }

  // The program deleted these rows' cookies: should they come back, they are new again, even
  // before the next look sees them gone.
  void Forget(const std::vector<std::string>& names);

  // How many names it holds.
  std::size_t Size() const;

 private:
  // One source's run of rows that belongs to an origin.
  struct Run {
    const CookieSource* source;
    RowGroup group;
  };

  std::vector<std::string> ChangedOrigins(const std::vector<CookieSource*>& sources,
                                          const std::vector<Run>& runs);
  void Compare(Names& names, bool first_read, const std::vector<Run>& runs, std::string_view key,
               std::vector<Arrival>& arrived);

  Timestamp started_;
  // The names of each origin's rows, each with the look that last found it.
  std::unordered_map<std::string, Names> origins_;
  // The feed that gave each origin's rows at the last look.
  std::unordered_map<std::string, std::uint64_t> feeds_;
  // What each source's RowsVersion was at the last look, by the source's place.
  std::vector<std::uint64_t> looked_at_versions_;
  std::uint64_t look_ = 0;
  bool unfinished_ = false;
};

}  // namespace krumel
