#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cookies/cookie_files.h"
#include "cookies/cookie_text.h"
#include "platform/views.h"
#include "cookies/protected_list.h"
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

inline constexpr std::string_view kStatusActive = "Aktiv";
inline constexpr std::string_view kStatusProtected = "Gesichert";
inline constexpr std::string_view kStatusIdActive = "0";
inline constexpr std::string_view kStatusIdProtected = "1";
inline constexpr std::string_view kCounterLabel = "Bisher gelöschte Cookie's:  ";
inline constexpr std::string_view kInfoTitle = "Info's über ";

// The unit `Selected`: the cookie list, the protected list, the sweep and the content view.
class Selected {
 public:
  explicit Selected(SelectedContext context) : c_(context) {}

  // Points the listing at the cookie folder and reads it.
  void InitCookieFiles();
  // Refreshes the listing and adds one row per listed file; callers remove all rows first.
  void FillCookieList();
  // Removes all rows, then FillCookieList: the one way the list is rebuilt.
  void RebuildCookieList();

  // Whether the protected list holds exactly this name. Reads the list for this one question;
  // the fill and the sweep read it once for all their names.
  bool IsProtected(std::string_view name);
  // Adds the selected row's file to the protected list. The caller rebuilds the list.
  void ProtectSelected();
  // Takes the selected row's file off the protected list and rebuilds the list.
  void UnprotectSelected();
  // Deletes every listed file that is not protected, rebuilds the list and adds the number
  // deleted to "Counter".
  void DeleteUnprotected();
  // Shows the selected row's cookie text in a message box.
  void ShowSelectedCookie();

 private:
  std::string CookieFilePath(std::string_view name) const;

  SelectedContext c_;
};

}  // namespace krumel
