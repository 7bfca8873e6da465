#include "cookies/selected.h"

#include <cstdint>
#include <vector>

#include "settings/setting_number.h"

namespace krumel {
namespace {

constexpr std::string_view kItemsKey = "Items";
constexpr std::string_view kCounterKey = "Counter";

}  // namespace

std::string Selected::CookieFilePath(std::string_view name) const {
  return JoinPath(c_.state.CookiePath, name);
}

void Selected::InitCookieFiles() {
  c_.File1.SetPattern("*.txt");
  c_.File1.SetPath(c_.state.CookiePath);
}

void Selected::FillCookieList() {
  c_.File1.Refresh();
  c_.state.CookieCount = c_.File1.Count();
  const ProtectedList protected_list = ProtectedList::Read(c_.store);

  std::vector<CookieRow> rows;
  rows.reserve(c_.File1.Count());
  for (std::size_t i = 0; i < c_.File1.Count(); ++i) {
    const std::string& name = c_.File1.Name(i);
    const std::string path = CookieFilePath(name);
    const CookieFileText read = ReadCookieFile(c_.files, path);
    // A file that went away since the refresh has nothing to show; one that is there but cannot
    // be read still gets its row, so that it can be protected or deleted.
    if (read.status == FileStatus::kNotFound) continue;

    const bool is_protected = protected_list.Contains(name);
    const auto written = c_.files.LastWriteTime(path);
    rows.push_back(CookieRow{
        .image = is_protected ? kImageProtected : kImageActive,
        .name = name,
        .provider = read.status == FileStatus::kOk ? ProviderOf(read.text) : std::string(),
        .status = std::string(is_protected ? kStatusProtected : kStatusActive),
        .status_id = std::string(is_protected ? kStatusIdProtected : kStatusIdActive),
        .date = written ? c_.dates.GeneralDate(*written) : std::string(),
    });
  }
  c_.ListView1.AddRows(std::move(rows));
}

void Selected::RebuildCookieList() {
  c_.ListView1.RemoveAllRows();
  FillCookieList();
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
  // Works on the listing as last refreshed: a file that arrived since is neither deleted nor
  // counted.
  c_.state.CookieCount = c_.File1.Count();
  const ProtectedList protected_list = ProtectedList::Read(c_.store);
  std::uint64_t deleted = 0;
  for (std::size_t i = 0; i < c_.File1.Count(); ++i) {
    const std::string& name = c_.File1.Name(i);
    if (protected_list.Contains(name)) continue;
    // A file that is gone or cannot be deleted is left to the next sweep; the others still go.
    if (c_.files.Delete(CookieFilePath(name)) == FileStatus::kOk) ++deleted;
  }
  RebuildCookieList();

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
  const auto text = ReadCookieText(c_.files, CookieFilePath(c_.state.SelectedName));
  if (!text) return;
  c_.messages.Show(*text, title, kMessageInformation);
}

}  // namespace krumel
