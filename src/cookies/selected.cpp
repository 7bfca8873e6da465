#include "cookies/selected.h"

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

std::vector<CookieRow> Selected::BuildRows() {
  for (CookieSource* source : c_.sources) source->Refresh();
  c_.state.CookieCount = RowCount();
  // Dates of rows that are gone do not pile up over a long run.
  if (date_texts_.size() > 2 * c_.state.CookieCount + 64) date_texts_.clear();

  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  std::vector<CookieRow> rows;
  rows.reserve(c_.state.CookieCount);
  for (const CookieSource* source : c_.sources) {
    for (const SourceRow& row : source->Rows()) {
      const bool is_protected = protected_list.Contains(row.name);
      rows.push_back(CookieRow{
          .image = is_protected ? kImageProtected : kImageActive,
          .name = row.name,
          .provider = row.provider,
          .status = std::string(is_protected ? kStatusProtected : kStatusActive),
          .status_id = std::string(is_protected ? kStatusIdProtected : kStatusIdActive),
          .date = row.date ? DateText(*row.date) : std::string(),
      });
    }
  }
  return rows;
}

void Selected::FillCookieList() {
  c_.ListView1.AddRows(BuildRows());
}

void Selected::RebuildCookieList() {
  c_.ListView1.ReplaceRows(BuildRows());
}

bool Selected::IsProtected(std::string_view name) {
  return ProtectedList::Read(c_.store).Contains(name);
}

void Selected::ProtectSelected() {
  const auto selected = c_.ListView1.SelectedRowText();
  if (!selected) return;
  c_.state.SelectedName = *selected;
  const std::string entry =
      DecimalCount::FromSetting(c_.store.GetSetting(kSectionCookies, kItemsKey)).Plus(1).Text();
  c_.store.SaveSetting(kSectionCookies, "CName" + entry, c_.state.SelectedName);
  c_.store.SaveSetting(kSectionCookies, kItemsKey, entry);
}

void Selected::UnprotectSelected() {
  const auto selected = c_.ListView1.SelectedRowText();
  if (!selected) return;
  c_.state.SelectedName = *selected;
  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  for (const auto& entry : protected_list.EntriesNamed(c_.state.SelectedName)) {
    // A store that cannot delete ends the command where it is; the list keeps what it shows.
    if (!c_.store.DeleteSetting(kSectionCookies, "Cname" + entry.number)) return;
  }
  RebuildCookieList();
}

void Selected::DeleteUnprotected() {
  // Works on the sources as last read: a cookie that arrived since is neither deleted nor
  // counted.
  c_.state.CookieCount = RowCount();
  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  std::uint64_t deleted = 0;
  for (CookieSource* source : c_.sources)
    deleted += source->DeleteUnprotected(protected_list).deleted;
  RebuildCookieList();
  AddToCounter(deleted);
}

bool Selected::DeleteDeferred() {
  std::vector<CookieSource*> ready;
  for (CookieSource* source : c_.sources) {
    if (source->DeferredSweepPossible()) ready.push_back(source);
  }
  if (ready.empty()) return false;
  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  std::uint64_t deleted = 0;
  for (CookieSource* source : ready) deleted += source->DeleteUnprotected(protected_list).deleted;
  RebuildCookieList();
  AddToCounter(deleted);
  return true;
}

bool Selected::DeleteJustConnected() {
  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  std::uint64_t deleted = 0;
  for (CookieSource* source : c_.sources)
    deleted += source->DeleteUnprotectedJustConnected(protected_list).deleted;
  if (deleted == 0) return false;
  RebuildCookieList();
  AddToCounter(deleted);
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
