/*
 * Finds Krumel's windows by their class and captions and clicks through its first-start setup
 * dialog. Callers poll these functions, and no state is kept between calls. LoadedMainWindow
 * treats a caption of exactly "Krumel's" as still loading. AgreeToTerms finds the setup dialog by
 * its caption and the two buttons by their text, then clicks them in order. ProgramFolderOf asks
 * the window's process for its program path and cuts off the file name.
 */
#include "running_krumel.h"

#include <string_view>

#include "app/window_names.h"
#include "platform/win32/scoped_handle.h"

namespace krumel::demo {
namespace {

constexpr wchar_t kSetupCaption[] = L"Krumel's SETUP";
constexpr wchar_t kAgreeCaption[] =
    L"Ja, ich habe die Lizenz-Bedingungen gelesen und bin damit einverstanden";
constexpr wchar_t kContinueCaption[] = L"Weiter";

// Captions longer than 255 characters come back cut short. The buffer starts zeroed, so a window
// without text, or a failed call, gives an empty string.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

HWND ChildWithText(HWND parent, const wchar_t* text) {
  struct Search {
    const wchar_t* text;
    HWND found;
  } search{text, nullptr};
  // The callback returns FALSE at the first child whose text matches exactly, which stops the
  // search. When no child matches, found stays null.
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM lparam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lparam);
        if (TextOf(child) != s->text) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND SetupDialog() {
  const HWND setup = FindWindowW(nullptr, kSetupCaption);
  // A hidden setup window counts as absent.
  return setup != nullptr && IsWindowVisible(setup) ? setup : nullptr;
}

}  // namespace

HWND LoadedMainWindow() {
  const HWND window = FindWindowW(kMainWindowClass, nullptr);
  if (window == nullptr) return nullptr;
  return TextOf(window) != L"Krumel's" ? window : nullptr;
}

bool AsksForTerms() {
  return SetupDialog() != nullptr;
}

bool AgreeToTerms() {
  const HWND setup = SetupDialog();
  if (setup == nullptr) return false;
  const HWND agree = ChildWithText(setup, kAgreeCaption);
  const HWND next = ChildWithText(setup, kContinueCaption);
  if (agree == nullptr || next == nullptr) return false;
  SendMessageW(agree, BM_CLICK, 0, 0);
  // If "Weiter" is still disabled after the first click, nothing more is clicked and false is
  // returned, so a later poll tries again.
  if (!IsWindowEnabled(next)) return false;
  SendMessageW(next, BM_CLICK, 0, 0);
  return true;
}

std::wstring ProgramFolderOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  // size goes in as the buffer's length in characters and comes back as the path's length without
  // its terminator.
  if (!process || !QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
  const std::wstring_view file(path, size);
  const auto slash = file.find_last_of(L"\\/");
  // A path without a separator gives an empty folder, the same result as a failed query.
  return slash == std::wstring_view::npos ? std::wstring() : std::wstring(file.substr(0, slash));
}

}  // namespace krumel::demo
