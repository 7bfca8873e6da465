#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cookies/cookie_files.h"
#include "cookies/cookie_views.h"
#include "platform/file_system.h"
#include "platform/timestamp.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// What the cookie store works with: the process-wide state, the settings, the files and the
// controls of the main window it fills.
struct SelectedContext {
  ProgramState& state;
  SettingsStore& store;
  FileSystem& files;
  const DateFormatter& dates;
  CookieFiles& File1;
  CookieListView& ListView1;
  StatusLine& Text2;
  MessageBoxes& messages;
};

// The cookie text of a file by the program's line rule: the last line read. Nothing when the file
// cannot be opened or read. The text is turned from the ANSI code page into UTF-8.
std::optional<std::string> ReadCookieText(FileSystem& files, const std::string& path);

// The provider in a cookie text: the host in front of the first "/", after the last LF before it;
// "Keine Providerinformationen" when the text holds no "/".
std::string ProviderOf(std::string_view text);

// The unit `Selected`: the cookie list, the protected list, the sweep and the content view.
class Selected {
 public:
  explicit Selected(SelectedContext context) : c_(context) {}

  void InitCookieFiles();
  // Adds one row per listed file after refreshing the listing; callers remove all rows first.
  void FillCookieList();
  // Removes all rows, then FillCookieList: the one way the list is rebuilt.
  void RebuildCookieList();

  bool IsProtected(std::string_view name);
  void ProtectSelected();
  void UnprotectSelected();
  void DeleteUnprotected();
  void ShowSelectedCookie();

 private:
  SelectedContext c_;
};

}  // namespace krumel
