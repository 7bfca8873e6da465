#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "cookies/browsers/browser_cookie_stores.h"
#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/live/browser_rows.h"
#include "cookies/live/live_channel.h"
#include "cookies/live/live_connections.h"
#include "cookies/live/live_inbox.h"
#include "cookies/selected.h"
#include "cookies/win32/report_list_bindings.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "monitor/win32/log_viewer.h"
#include "platform/file_system.h"
#include "platform/timestamp.h"
#include "platform/win32/message_box.h"
#include "settings/bridge_registration.h"
#include "settings/program_state.h"
#include "settings/win32/about_box.h"
#include "settings/win32/extension_dialog.h"
#include "settings/win32/options_dialog.h"
#include "settings/win32/uninstall_dialog.h"
#include "settings/settings_store.h"

namespace krumel {

// The system as the main window's owner uses it; the program passes the real one, tests their
// own folders and stand-ins for what would leave the test (ending the process, the shell).
struct ProgramServices {
  SettingsStore& store;
  FileSystem& files;
  const Clock& clock;
  const DateFormatter& dates;
  Beeper& beeper;
  std::string program_folder;
  // Where the browsers keep their profiles; empty folders give no browser rows.
  BrowserFolders browser_folders;
  // The browsers' keys that name the bridge, which the uninstall takes away.
  HostKeyRegistry& host_keys;
  // The channel to the browsers' extensions, served from the inbox it is given; none in tests
  // that do without.
  std::function<std::unique_ptr<LiveChannel>(LiveInbox&)> open_bridge_channel;
  std::function<void(ProgramState&)> look_up_shell_folders;
  std::function<void(const std::string&)> play_wave;
  // Ends the process at once ("B&eenden", the uninstall).
  std::function<void()> end_program;
  std::function<void()> open_home_page;
  std::function<void()> open_mail_link;
  std::function<void()> show_terms;
};

// Holds the process-wide state and every unit the main window works with, for the life of the
// process: the cookie store, the log, the new-cookie check, the main window and the windows its
// commands open.
class MainWindowOwner {
 public:
  explicit MainWindowOwner(ProgramServices services);
  MainWindowOwner(const MainWindowOwner&) = delete;
  MainWindowOwner& operator=(const MainWindowOwner&) = delete;

  // Loads the main window on its first call, then shows it.
  void ShowMainWindow() { form1_.Show(); }

  ProgramState& State() { return state_; }
  Form1& MainWindow() { return form1_; }
  Form3& LogViewer() { return form3_; }
  Form2& Options() { return form2_; }
  Form4& Uninstall() { return form4_; }
  frmAbout& About() { return about_; }
  ExtensionDialog& Extension() { return extension_; }
  Log& CookieLog() { return log_; }
  // The browsers whose extension is connected now, as their rows name them.
  std::vector<std::string> ConnectedBrowsers() const { return browser_rows_.ConnectedBrowsers(); }

 private:
  ProgramServices services_;
  ProgramState state_;
  CookieFiles file1_;
  CookieFolderSource cookie_folder_;
  BrowserCookieStores browser_stores_;
  LiveInbox live_inbox_;
  std::unique_ptr<LiveChannel> bridge_channel_;
  LiveConnections live_;
  BrowserRows browser_rows_;
  ReportListCookieView cookie_list_;
  TextFieldStatusLine status_line_;
  FormMessageBoxes messages_;
  Log log_;
  Selected selected_;
  NewCookieCheck check_;
  Form1 form1_;
  Form3 form3_;
  Form2 form2_;
  Form4 form4_;
  frmAbout about_;
  ExtensionDialog extension_;
};

}  // namespace krumel
