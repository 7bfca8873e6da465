#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/protected_list.h"
#include "platform/timestamp.h"

namespace krumel {

// One row that a source gives the cookie list, before the protected list decides its status.
struct SourceRow {
  std::string name;      // "Cookie Name": what the protected list stores for this row
  std::string provider;  // "Cookie Provider"
  // The date the row shows and the new-cookie check compares: a file's last write, a site's
  // newest cookie. Nothing when it could not be read; the row then shows no date.
  std::optional<Timestamp> date;

  friend bool operator==(const SourceRow&, const SourceRow&) = default;
};

// What a sweep of one source did.
struct SweepResult {
  std::uint64_t deleted = 0;  // rows whose cookies are gone now
  // The names of the rows whose cookies the sweep deleted.
  std::vector<std::string> deleted_names;
  // The source could not be written at this moment (its browser runs); its rows stay and are
  // swept at a later sweep.
  bool deferred = false;
};

// A run of a source's rows that one origin gave: the cookie folder, or one browser profile. The
// key names the origin across reads, and across sources that give the same origin's rows.
struct RowGroup {
  std::string key;
  std::size_t begin = 0;  // the group's rows are Rows()[begin, end)
  std::size_t end = 0;
  // Whether the origin has ever been read; a store its browser held from the start has not.
  bool read = true;
  // Which feed gave the rows: 0 for the origin's own files, else the connection of its running
  // browser. When an origin's feed changes, the rows it had not given before are new only if
  // dated after the program's start, as at a first read.
  std::uint64_t feed = 0;
};

// A source of rows of the cookie list: the cookie folder, or the cookie stores of the browsers.
// The rows are what the source held at its last read, in the source's own order; reading is
// cheap when nothing changed, and a source that cannot be read keeps the rows it had.
class CookieSource {
 public:
  virtual ~CookieSource() = default;

  // Reads what the source holds now. Runs at every fill of the list.
  virtual void Refresh() = 0;
  // Reads again only when the source may have changed since the last read. Runs every second,
  // so when nothing changed it costs next to nothing and opens no file.
  virtual void RefreshIfChanged() = 0;
  // Reads what the source holds now for the list's first fill. A source whose listing was read
  // a moment before (the cookie folder's, when the listing was pointed at it) may build on it
  // and on what its watch reported since; by default the same as Refresh.
  virtual void RefreshForFill() { Refresh(); }

  virtual const std::vector<SourceRow>& Rows() const = 0;
  // Changes whenever Rows() may have changed, whichever call changed them.
  virtual std::uint64_t RowsVersion() const = 0;
  // The origins of Rows(), in order, covering every row; an origin with no rows may be listed.
  virtual std::vector<RowGroup> Groups() const = 0;
  // How many cookies the source held at its last read: normally its rows.
  virtual std::size_t Count() const { return Rows().size(); }

  // Deletes the cookies of every row of the last read whose name the protected list does not
  // hold.
  virtual SweepResult DeleteUnprotected(const ProtectedList& protected_list) = 0;
  // Whether an earlier sweep was deferred and the source can be written now.
  virtual bool DeferredSweepPossible() { return false; }
  // Whether something connected to the source at its latest read (a browser that started with
  // the extension).
  virtual bool JustConnected() const { return false; }
  // Whether a feed of rows began or ended at the latest RefreshIfChanged (a browser connected or
  // went): the list shows the rows anew, even when none of them is new.
  virtual bool FeedsChanged() const { return false; }
  // Deletes, as DeleteUnprotected does, only in what connected to the source at its latest read:
  // the sweep at start for a browser that starts later.
  virtual SweepResult DeleteUnprotectedJustConnected(const ProtectedList&) { return {}; }

  // The text the content view shows for a row of this source; nothing when the row is not this
  // source's or cannot be read.
  virtual std::optional<std::string> ContentOf(std::string_view row_name) = 0;
};

}  // namespace krumel
