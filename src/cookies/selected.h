#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies/cookie_source.h"
#include "cookies/protected_list.h"
#include "cookies/sweep_observer.h"
#include "platform/timestamp.h"
#include "platform/views.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// What the cookie store works with: the process-wide state, the settings, the cookie file
// listing, the sources of the list's rows in the order they are shown (the cookie folder first),
// and the controls of the main window it fills.
struct SelectedContext {
  ProgramState& state;
  SettingsStore& store;
  const DateFormatter& dates;
  CookieFiles& File1;
  std::vector<CookieSource*> sources;
  CookieListView& ListView1;
  StatusLine& Text2;
  MessageBoxes& messages;
};

inline constexpr std::string_view kStatusActive = "Aktiv";
inline constexpr std::string_view kStatusProtected = "Gesichert";
inline constexpr std::string_view kStatusIdActive = "0";
inline constexpr std::string_view kStatusIdProtected = "1";
inline constexpr std::string_view kCounterLabel = "Bisher gelöschte Cookie's:  ";
inline constexpr std::string_view kInfoTitle = "Info's über ";

// The unit `Selected`: the cookie list, the protected list, the sweep and the content view.
class Selected {
 public:
  explicit Selected(SelectedContext context) : c_(std::move(context)) {}

  // Who is told about each sweep (the new-cookie check); none by default.
  void SetSweepObserver(SweepObserver* observer) { sweep_observer_ = observer; }

  // Points the listing at the cookie folder and reads it.
  void InitCookieFiles();
  // Reads every source and adds one row per cookie file or site; callers remove all rows first.
  // The cookie folder's listing made by InitCookieFiles is not made again.
  void FillCookieList();
  // Reads every source again and shows what they hold: the one way the list is rebuilt. The
  // list's rows are replaced as one step, so the selected row stays selected.
  void RebuildCookieList();
  // Shows what the sources hold as last read, without reading them again: for the tick, which
  // has just read again every source that changed.
  void ShowRowsAsRead();

  // Whether the protected list holds exactly this name. Reads the list for this one question;
  // the fill and the sweep read it once for all their names.
  bool IsProtected(std::string_view name);
  // Adds the selected row's name to the protected list and shows the rows of that name with
  // their new status; no source is read again. Writes nothing while the protected list cannot
  // be read.
  void ProtectSelected();
  // Takes the selected row's name off the protected list and shows the rows of that name with
  // their new status; no source is read again. Changes nothing while the protected list cannot
  // be read.
  void UnprotectSelected();
  // Deletes every unprotected cookie file and site of the sources as last read, shows what the
  // sources hold then and adds the number deleted to "Counter".
  void DeleteUnprotected();
  // Sweeps the sources whose earlier sweep had to wait (a browser was running) and can be
  // written now, as DeleteUnprotected does for all. False when there was none.
  bool DeleteDeferred();
  // Deletes the unprotected cookies of what connected at the latest read of the sources (a
  // browser started with the extension), as deletion mode "2" does at each start. False when
  // nothing connected.
  bool DeleteJustConnected();
  // Shows the selected row's cookie text in a message box.
  void ShowSelectedCookie();

  // The cookies of all sources as last read: the count the caption shows and the new-cookie
  // check compares.
  std::size_t RowCount() const;
  const std::vector<CookieSource*>& Sources() const { return c_.sources; }

 private:
  // The protected list as it stands: kept from its last read while the store reports no change,
  // so a tick or a sweep with nothing changed in the store reads nothing.
  const ProtectedList& ProtectedListNow();
  std::vector<CookieRow> BuildRows();
  // Keeps the count the caption shows.
  void CountRows();
  CookieRowView ViewOf(const SourceRow& row, const ProtectedList& protected_list);
  CookieRow RowOf(const SourceRow& row, const ProtectedList& protected_list);
  std::vector<CookieRow> RowsAsRead(const ProtectedList& protected_list);
  // Shows what the sources hold as last read, giving the list only the rows that changed.
  void ShowRows(const ProtectedList& protected_list);
  // Shows the status the protected list gives now to the rows of this name.
  void ShowStatusOf(const std::string& name);
  const std::string& DateText(Timestamp when);
  using SourceSweep = SweepResult (CookieSource::*)(const ProtectedList&);
  // Sweeps the given sources as last read (reading the protected list once), shows what the
  // sources hold after it and counts what went.
  void Sweep(const std::vector<CookieSource*>& sources,
             SourceSweep sweep = &CookieSource::DeleteUnprotected);
  void AddToCounter(std::uint64_t deleted);

  SelectedContext c_;
  SweepObserver* sweep_observer_ = nullptr;
  std::optional<ProtectedList> protected_list_;
  std::uint64_t protected_list_changes_ = 0;
  // Date texts by point in time: a rebuild formats only the dates it has not seen.
  std::unordered_map<std::int64_t, std::string> date_texts_;
};

}  // namespace krumel
