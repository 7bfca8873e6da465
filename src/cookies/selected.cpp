#include "cookies/selected.h"

#include <iterator>
#include <utility>

#include "settings/setting_number.h"

namespace krumel {
namespace {

constexpr std::string_view kItemsKey = "Items";
constexpr std::string_view kCounterKey = "Counter";

}  // namespace

void Selected::InitCookieFiles() {
  c_.File1.SetPattern("*.txt");
  c_.File1.SetPath(c_.state.CookiePath);
}

std::size_t Selected::RowCount() const {
  std::size_t count = 0;
  for (const CookieSource* source : c_.sources) count += source->Count();
  return count;
}

const std::string& Selected::DateText(Timestamp when) {
  const auto known = date_texts_.find(when.ticks);
  if (known != date_texts_.end()) return known->second;
  return date_texts_.emplace(when.ticks, c_.dates.GeneralDate(when)).first->second;
}

const ProtectedList& Selected::ProtectedListNow() {
  const std::optional<std::uint64_t> changes = c_.store.ChangeCount(kSectionCookies);
  if (!protected_list_ || !changes || *changes != protected_list_changes_) {
    protected_list_ = ProtectedList::Read(c_.store);
    protected_list_changes_ = changes.value_or(0);
  }
  return *protected_list_;
}

std::vector<CookieRow> Selected::BuildRows() {
  for (CookieSource* source : c_.sources) source->Refresh();
  return RowsAsRead(ProtectedListNow());
}

void Selected::CountRows() {
  c_.state.CookieCount = RowCount();
  // Dates of rows that are gone do not pile up over a long run.
  if (date_texts_.size() > 2 * c_.state.CookieCount + 64) date_texts_.clear();
}

CookieRowView Selected::ViewOf(const SourceRow& row, const ProtectedList& protected_list) {
  const bool is_protected = protected_list.Contains(row.name);
  return CookieRowView{
      .image = is_protected ? kImageProtected : kImageActive,
      .name = row.name,
      .provider = row.provider,
      .status = is_protected ? kStatusProtected : kStatusActive,
      .status_id = is_protected ? kStatusIdProtected : kStatusIdActive,
      .date = row.date ? std::string_view(DateText(*row.date)) : std::string_view(),
  };
}

CookieRow Selected::RowOf(const SourceRow& row, const ProtectedList& protected_list) {
  const CookieRowView view = ViewOf(row, protected_list);
  return CookieRow{
      .image = view.image,
      .name = std::string(view.name),
      .provider = std::string(view.provider),
      .status = std::string(view.status),
      .status_id = std::string(view.status_id),
      .date = std::string(view.date),
  };
}

std::vector<CookieRow> Selected::RowsAsRead(const ProtectedList& protected_list) {
  CountRows();
  std::vector<CookieRow> rows;
  rows.reserve(c_.state.CookieCount);
  for (const CookieSource* source : c_.sources) {
    for (const SourceRow& row : source->Rows()) rows.push_back(RowOf(row, protected_list));
  }
  return rows;
}

void Selected::ShowRows(const ProtectedList& protected_list) {
  CountRows();
  std::vector<const SourceRow*> rows;
  rows.reserve(c_.state.CookieCount);
  for (const CookieSource* source : c_.sources) {
    for (const SourceRow& row : source->Rows()) rows.push_back(&row);
  }
  // What changed lies between the rows that are shown as they are at the front and at the end:
  // a cookie that came or went is one row, whatever the list's length.
  CookieListView& list = c_.ListView1;
  const std::size_t shown = list.RowCount();
  std::size_t first = 0;
  while (first < rows.size() && first < shown &&
         list.RowShows(first, ViewOf(*rows[first], protected_list))) {
    ++first;
  }
  std::size_t end = rows.size();
  std::size_t shown_end = shown;
  while (end > first && shown_end > first &&
         list.RowShows(shown_end - 1, ViewOf(*rows[end - 1], protected_list))) {
    --end;
    --shown_end;
  }
  if (end == first && shown_end == first) return;
  std::vector<CookieRow> changed;
  changed.reserve(end - first);
  for (std::size_t index = first; index < end; ++index) {
    changed.push_back(RowOf(*rows[index], protected_list));
  }
  list.ReplaceRowRange(first, shown_end - first, std::move(changed));
}

void Selected::FillCookieList() {
  for (CookieSource* source : c_.sources) source->RefreshForFill();
  c_.ListView1.AddRows(RowsAsRead(ProtectedListNow()));
}

void Selected::RebuildCookieList() {
  c_.ListView1.ReplaceRows(BuildRows());
}

void Selected::ShowRowsAsRead() {
  ShowRows(ProtectedListNow());
}

void Selected::ShowStatusOf(const std::string& name) {
  const bool is_protected = ProtectedListNow().Contains(name);
  c_.ListView1.SetStatusOfRowsNamed(name, is_protected ? kImageProtected : kImageActive,
                                    is_protected ? kStatusProtected : kStatusActive,
                                    is_protected ? kStatusIdProtected : kStatusIdActive);
}

bool Selected::IsProtected(std::string_view name) {
  return ProtectedList::Read(c_.store).Contains(name);
}

void Selected::ProtectSelected() {
  const auto selected = c_.ListView1.SelectedRowText();
  if (!selected) return;
  c_.state.SelectedName = *selected;
  // A list that cannot be read as it was written is left as it is: the next entry number is not
  // known, and a guess could overwrite an entry.
  if (!ProtectedList::Read(c_.store).Readable()) return;
  const std::string entry =
      DecimalCount::FromSetting(c_.store.GetSetting(kSectionCookies, kItemsKey)).Plus(1).Text();
  c_.store.SaveSetting(kSectionCookies, "CName" + entry, c_.state.SelectedName);
  c_.store.SaveSetting(kSectionCookies, kItemsKey, entry);
  protected_list_.reset();
  ShowStatusOf(c_.state.SelectedName);
}

void Selected::UnprotectSelected() {
  const auto selected = c_.ListView1.SelectedRowText();
  if (!selected) return;
  c_.state.SelectedName = *selected;
  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  if (!protected_list.Readable()) return;
  for (const auto& entry : protected_list.EntriesNamed(c_.state.SelectedName)) {
    // A store that cannot delete ends the command where it is; the list keeps what it shows.
    if (!c_.store.DeleteSetting(kSectionCookies, "Cname" + entry.number)) {
      protected_list_.reset();
      return;
    }
  }
  protected_list_.reset();
  ShowStatusOf(c_.state.SelectedName);
}

void Selected::DeleteUnprotected() {
  // Works on the sources as last read: a cookie that arrived since is neither deleted nor
  // counted.
  c_.state.CookieCount = RowCount();
  Sweep(c_.sources);
}

bool Selected::DeleteDeferred() {
  std::vector<CookieSource*> ready;
  for (CookieSource* source : c_.sources) {
    if (source->DeferredSweepPossible()) ready.push_back(source);
  }
  if (ready.empty()) return false;
  Sweep(ready);
  return true;
}

void Selected::Sweep(const std::vector<CookieSource*>& sources, SourceSweep sweep) {
  // A cookie that arrived since the last tick is announced before it can be deleted unseen.
  if (sweep_observer_) sweep_observer_->BeforeSweep();
  const ProtectedList& protected_list = ProtectedListNow();
  std::uint64_t deleted = 0;
  std::vector<std::string> deleted_names;
  for (CookieSource* source : sources) {
    SweepResult result = (source->*sweep)(protected_list);
    deleted += result.deleted;
    deleted_names.insert(deleted_names.end(), std::make_move_iterator(result.deleted_names.begin()),
                         std::make_move_iterator(result.deleted_names.end()));
  }
  if (sweep_observer_) sweep_observer_->Swept(deleted_names);
  // The sources took out what the sweep deleted; what else changed meanwhile their watches tell.
  for (CookieSource* source : c_.sources) source->RefreshIfChanged();
  ShowRows(protected_list);
  AddToCounter(deleted);
}

bool Selected::DeleteJustConnected() {
  std::vector<CookieSource*> connected;
  for (CookieSource* source : c_.sources) {
    if (source->JustConnected()) connected.push_back(source);
  }
  if (connected.empty()) return false;
  Sweep(connected, &CookieSource::DeleteUnprotectedJustConnected);
  return true;
}

void Selected::AddToCounter(std::uint64_t deleted) {
  const DecimalCount counter =
      DecimalCount::FromSetting(c_.store.GetSetting(kSectionStartup, kCounterKey)).Plus(deleted);
  c_.state.Counter = counter.Text();
  c_.store.SaveSetting(kSectionStartup, kCounterKey, c_.state.Counter);
  c_.Text2.SetText(std::string(kCounterLabel) + c_.state.Counter);
}

void Selected::ShowSelectedCookie() {
  const auto selected = c_.ListView1.SelectedRowText();
  if (!selected) return;
  c_.state.SelectedName = *selected;
  const std::string title = std::string(kInfoTitle) + c_.state.SelectedName;
  // The first source that can show the row does; the cookie folder comes first.
  for (CookieSource* source : c_.sources) {
    if (const auto text = source->ContentOf(c_.state.SelectedName)) {
      c_.messages.Show(*text, title, kMessageInformation);
      return;
    }
  }
}

}  // namespace krumel
