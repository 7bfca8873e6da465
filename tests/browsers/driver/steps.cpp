/*
 * Carries out each driver step against the running Krumel.exe and states why a step failed. Most
 * steps reach the program through Krumel(), which finds the process once and caches it in krumel_
 * until End or Restore drops it. Steps that check what the program shows poll through WaitUntil,
 * because the program changes its window and files later, on its timer. Every failure passes
 * through Fail, which stores the reason that main prints. ShowsNoMessageBox runs after each step.
 */
#include "driver/steps.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/lock_holder.h"
#include "driver/remote_list_view.h"
#include "driver/test_state.h"
#include "platform/win32/wide_text.h"
#include "settings/win32/registry_store.h"

namespace krumel::browser_tests {
namespace {

// The list's columns in order: name, provider, status, status id, and date.
constexpr int kColumns = 5;
// How long End and Restore wait for the program to end after its window is closed.
constexpr DWORD kEndLimitMs = 10000;

// The status id the fourth column must show: "Gesichert" expects "1" and "Aktiv" expects "0". Any
// other status expects "?".
std::string StatusIdOf(const std::string& status) {
  return status == "Gesichert" ? "1" : status == "Aktiv" ? "0" : "?";
}

// The date in the user's short-date format. IsRecentDate compares the date column's start against
// it.
std::string ShortDate(const SYSTEMTIME& when) {
  wchar_t text[64] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, text, 64, nullptr);
  return ToUtf8(text);
}

// The browsers set the cookies moments ago: a date column that starts with another day than
// today's (or yesterday's, just after midnight) read the store's times wrongly.
bool IsRecentDate(const std::string& text) {
  // Yesterday is now minus 24 hours in FILETIME ticks of 100 ns, which is 864,000,000,000 ticks.
  // The trailing space means the column must hold a date followed by more text, such as a time.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME file_time{};
  SystemTimeToFileTime(&now, &file_time);
  ULARGE_INTEGER ticks{{file_time.dwLowDateTime, file_time.dwHighDateTime}};
  ticks.QuadPart -= 24ULL * 3600 * 10'000'000;
  file_time = {ticks.LowPart, ticks.HighPart};
  SYSTEMTIME yesterday{};
  FileTimeToSystemTime(&file_time, &yesterday);
  return text.starts_with(ShortDate(now) + " ") || text.starts_with(ShortDate(yesterday) + " ");
}

// The list's rows as bracketed texts for a failure message; an empty list reads "(none)".
std::string Describe(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    text += "   ";
    for (const auto& column : row) text += " [" + column + "]";
    text += "\n";
  }
  return text.empty() ? "    (none)\n" : text;
}

// The expected rows in the same bracketed form. The date shows as <today> because only its day is
// checked.
std::string Describe(const std::vector<ExpectedRow>& rows) {
  std::string text;
  for (const auto& row : rows) {
    text += "    [" + row.name + "] [" + row.provider + "] [" + row.status + "] [" +
            StatusIdOf(row.status) + "] [<today>]\n";
  }
  return text.empty() ? "    (none)\n" : text;
}

// The sizes are compared first, so std::equal, which walks only actual, never reads past the end
// of expected. Each actual row must have exactly five columns.
bool Matches(const std::vector<std::vector<std::string>>& actual,
             const std::vector<ExpectedRow>& expected) {
  return actual.size() == expected.size() &&
         std::equal(actual.begin(), actual.end(), expected.begin(),
                    [](const std::vector<std::string>& row, const ExpectedRow& wanted) {
                      return row.size() == kColumns && row[0] == wanted.name &&
                             row[1] == wanted.provider && row[2] == wanted.status &&
                             row[3] == StatusIdOf(wanted.status) && IsRecentDate(row[4]);
                    });
}

// The exact captions, spaces included. For example, 3 gives "Krumel's      3 Cookies sind derzeit
// vorhanden"; 0 and 1 have their own wording.
std::string CaptionFor(int count) {
  if (count == 0) return "Krumel's    Gratulation, es sind derzeit keine Cookies vorhanden";
  if (count == 1) return "Krumel's      1 Cookie ist derzeit vorhanden";
  return "Krumel's      " + std::to_string(count) + " Cookies sind derzeit vorhanden";
}

}  // namespace

// Stores the reason and returns false, so a step can end with "return done || Fail(...)".
bool Steps::Fail(std::string why) {
  why_not_ = std::move(why);
  return false;
}

// The lookup happens only while krumel_ is empty. A cached process that has ended yields nullptr
// from then on, until End or Restore resets krumel_.
const KrumelProcess* Steps::Krumel() {
  if (!krumel_) krumel_ = KrumelProcess::Find();
  return krumel_ && krumel_->Running() ? &*krumel_ : nullptr;
}

// nullopt both when the program does not run and when its list did not answer.
std::optional<std::vector<std::vector<std::string>>> Steps::ListRows() {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return std::nullopt;
  return RemoteListView(krumel->Process(), krumel->List()).Rows(kColumns);
}

// Looks only at the cached process, never searching for one. After prepare, end or restore, or
// before any step found the program, this passes.
bool Steps::ShowsNoMessageBox() {
  if (!krumel_ || !krumel_->Running()) return true;
  if (const auto box = krumel_->MessageBoxText()) return Fail("a message box shows: " + *box);
  return true;
}

// PrepareRun fills why_not_ itself when it fails.
bool Steps::Prepare() {
  return PrepareRun(why_not_);
}

// Splits at the first '=', so the value may hold further '='. For example, "Modus=0" saves "0"
// under "Modus".
bool Steps::Set(const std::string& name_and_value) {
  const std::size_t equals = name_and_value.find('=');
  if (equals == std::string::npos) return Fail("set NAME=VALUE");
  SetStartupSetting(name_and_value.substr(0, equals), name_and_value.substr(equals + 1));
  return true;
}

// A program left running by an earlier driver run counts as already running. KrumelProcess::Start
// fills why_not_ when it fails.
bool Steps::Start() {
  if (KrumelProcess::Find()) return Fail("Krumel's runs already");
  krumel_ = KrumelProcess::Start(why_not_);
  return krumel_.has_value();
}

bool Steps::Rows(const std::vector<ExpectedRow>& expected) {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  // Kept outside the polled lambda, so the failure message shows the last reading. It stays empty
  // only when the list never answered.
  std::optional<std::vector<std::vector<std::string>>> actual;
  // The list follows a change of a store within a tick of the program's timer.
  if (krumel->WaitUntil([&] { return (actual = ListRows()) && Matches(*actual, expected); })) {
    return true;
  }
  return Fail("expected the rows\n" + Describe(expected) + "  the list shows\n" +
              (actual ? Describe(*actual) : "    nothing: it did not answer\n"));
}

// Reads the rows afresh and selects the first row whose name matches, by its index in list order.
bool Steps::SelectRow(const KrumelProcess& krumel, const std::string& name) {
  const auto rows = ListRows();
  if (!rows) return Fail("the list did not answer");
  const auto found =
      std::find_if(rows->begin(), rows->end(), [&](const auto& row) { return row.at(0) == name; });
  if (found == rows->end()) return Fail("no row " + name + "; the list shows\n" + Describe(*rows));
  return RemoteListView(krumel.Process(), krumel.List())
             .Select(static_cast<int>(found - rows->begin())) ||
         Fail("cannot select the row " + name);
}

// The row is selected before the click, since the button acts on the selected row.
bool Steps::Protect(const std::string& name) {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  if (!SelectRow(*krumel, name)) return false;
  return krumel->Click(krumel->Button(L"Cookie sichern")) ||
         Fail("\"Cookie sichern\" did not answer");
}

// The key press opens the content as a message box, which WaitUntil polls for. The box is closed
// before its text is checked, so a mismatch still leaves no box behind. The check only asks that
// the box contains the text.
bool Steps::Content(const std::string& name, const std::string& text) {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  if (!SelectRow(*krumel, name)) return false;
  if (!krumel->PressKeyInList()) return Fail("the list took no key");
  std::optional<std::string> shown;
  if (!krumel->WaitUntil([&] { return (shown = krumel->MessageBoxText()).has_value(); }))
    return Fail("no content view of " + name + " came");
  if (!krumel->CloseMessageBox()) return Fail("the content view did not close");
  return shown->find(text) != std::string::npos ||
         Fail("the content view of " + name + " shows\n    " + *shown + "\n  without\n    " + text);
}

// Only clicks; later steps such as rows, counter and caption check what the sweep did.
bool Steps::Sweep() {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  return krumel->Click(krumel->Button(L"Alle Cookies löschen")) ||
         Fail("\"Alle Cookies löschen\" did not answer");
}

// Both the stored "Counter" setting and the status line must agree. The count is compared as text,
// so "07" does not match "7".
bool Steps::Counter(const std::string& count) {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  const std::string status = "Bisher gelöschte Cookie's:  " + count;
  std::string stored;
  std::string shown;
  if (krumel->WaitUntil([&] {
        stored = RegistryStore().GetSetting(kSectionStartup, "Counter");
        shown = WindowText(krumel->StatusLine());
        return stored == count && shown == status;
      })) {
    return true;
  }
  return Fail("expected the counter " + count + "; the setting holds \"" + stored +
              "\", the status line shows \"" + shown + "\"");
}

// The caption must equal CaptionFor(count) exactly; the last caption read goes into the failure
// message.
bool Steps::Caption(int count) {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  const std::string expected = CaptionFor(count);
  std::string caption;
  if (krumel->WaitUntil([&] { return (caption = WindowText(krumel->MainWindow())) == expected; })) {
    return true;
  }
  return Fail("expected the caption \"" + expected + "\", it is \"" + caption + "\"");
}

// The entry carries the row's own date column, so the log and the list must write the date alike.
// The start line's prefix has 18 characters, and a size above 20 demands text after it. Without a
// row of that name, "<no row>" stands in the entry and the check keeps failing.
bool Steps::Logged(const std::string& name) {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  std::vector<std::string> lines;
  std::string entry;
  // The log holds this run's start line and the one entry, dated as the row is.
  const bool logged = krumel->WaitUntil([&] {
    lines = LogLines();
    const auto rows = ListRows();
    if (!rows) return false;
    const auto row = std::find_if(rows->begin(), rows->end(),
                                  [&](const auto& texts) { return texts.at(0) == name; });
    entry = name + " wurde angelegt am: " + (row == rows->end() ? "<no row>" : row->at(4));
    return lines.size() == 2 && lines[0].starts_with("Log gestartet am: ") &&
           lines[0].size() > 20 && lines[1] == entry;
  });
  if (logged) return true;
  std::string text;
  for (const auto& line : lines) text += "    " + line + "\n";
  return Fail("expected the start line and \"" + entry + "\" in the log; it holds\n" + text);
}

// Counts lines containing " wurde angelegt am: ", so the start line is not counted. The program
// must run even though only the log file is read.
bool Steps::Entries(int count) {
  std::vector<std::string> lines;
  const auto entries = [&] {
    lines = LogLines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find(" wurde angelegt am: ") != std::string::npos;
    });
  };
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  if (krumel->WaitUntil([&] { return entries() == count; })) return true;
  std::string text;
  for (const auto& line : lines) text += "    " + line + "\n";
  return Fail("expected " + std::to_string(count) + " entries in the log; it holds\n" + text);
}

// Close gives the exit code, or nothing after 10 s. In that case the program is killed and the
// step fails. krumel_ is dropped only once the program has ended by itself.
bool Steps::End() {
  const KrumelProcess* krumel = Krumel();
  if (krumel == nullptr) return Fail("Krumel's does not run");
  const auto code = krumel->Close(kEndLimitMs);
  if (!code) {
    krumel->Kill();
    return Fail("Krumel's did not end when its window was closed");
  }
  krumel_.reset();
  return *code == 0 || Fail("Krumel's ended with " + std::to_string(*code));
}

// The path arrives as UTF-8 and is widened for the lock holder, which reports into why_not_.
bool Steps::Hold(const std::string& path) {
  return HoldLock(ToWide(path), why_not_);
}

bool Steps::Release(const std::string& path) {
  return ReleaseLock(ToWide(path), why_not_);
}

// The program is ended first, closed within 10 s or else killed, then any lock holder, and only
// then the user's state is put back. Restore reports no failure.
void Steps::Restore() {
  if (const KrumelProcess* krumel = Krumel()) {
    if (!krumel->Close(kEndLimitMs)) krumel->Kill();
  }
  krumel_.reset();
  ReleaseAnyLock();
  RestoreRun();
}

}  // namespace krumel::browser_tests
