#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/tray_icon.h"
#include "cookies/selected.h"
#include "cookies/win32/report_list_bindings.h"
#include "monitor/alarm.h"
#include "monitor/log.h"
#include "monitor/new_cookie_check.h"
#include "platform/win32/controls.h"
#include "platform/win32/menu.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window.h"
#include "platform/win32/window_timer.h"
#include "settings/main_window_load.h"
#include "settings/main_window_rules.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// What the main window works with. The state and the units are owned by the window's owner and
// live as long as it; the bindings get the window's list and status line when it creates them.
struct MainWindowServices {
  ProgramState& state;
  SettingsStore& store;
  const Clock& clock;
  Selected& selected;
  Log& log;
  NewCookieCheck& check;
  ReportListCookieView& cookie_list;
  TextFieldStatusLine& status_line;
  MessageBoxes& messages;

  // Sets StartupPath, CookiePath and ProgramsPath.
  std::function<void(ProgramState&)> look_up_shell_folders;
  // Starts a wave file and returns at once.
  std::function<void(const std::string&)> play_wave;
  // The other windows, each shown modeless.
  std::function<void()> show_options;
  std::function<void()> show_log_viewer;
  std::function<void()> show_about;
  std::function<void()> show_uninstall;
  // The help menu's links and the terms of use.
  std::function<void()> open_home_page;
  std::function<void()> open_mail_link;
  std::function<void()> show_terms;
  // Ends the process at once.
  std::function<void()> end_program;
};

// The tray icon's callback: a message of the application's own range, to the main window.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;

// The main window `Form1`: the cookie list, the status line, the five picture buttons, the menu
// bar, the three timers and the tray icon. Its load brings the program into its running state.
class Form1 final : public Form,
                    private MainWindowLoadSteps,
                    private TrayMessageHandler::Actions,
                    private AlarmMenu {
 public:
  explicit Form1(MainWindowServices services);
  ~Form1() override;

  ReportList ListView1;
  TextField Text2;
  PushButton Command2;
  PushButton Command3;
  PushButton Command4;
  PushButton Command5;
  PushButton Command1;
  MenuBar Menus;
  WindowTimer Timer1;
  WindowTimer Timer2;
  WindowTimer Timer3;

  // The check marks of "Alarm &ein" and "Alarm &aus", for the options dialog's alarm buttons.
  AlarmMenu& AlarmMarks() { return *this; }
  const TrayIcon* Tray() const { return tray_.get(); }
  const TrayMessageHandler& TrayHandler() const { return tray_handler_; }

 private:
  enum class TimerId { kCaption, kStartInTray, kNewCookies };

  void Form_Load() override;
  std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void CreateControls();
  void CreateMenu();
  void CreateTimers();
  void CreatePictureButton(PushButton& button, int top, int icon_id, std::string tooltip,
                           std::function<void()> on_click, int pressed_icon_id = 0);
  void CreateTimer(WindowTimer& timer, TimerId id, unsigned interval_ms,
                   std::function<void()> on_tick);

  // The load's steps.
  void LookUpShellFolders() override;
  void InitCookieFiles() override;
  void FillCookieList() override;
  void AddTrayIcon() override;
  void StartNewCookieCheck() override;
  void StartLogSession() override;
  void SetAlarmMarks() override;
  void DeleteUnprotected() override;

  // The tray icon's actions.
  void ShowMainWindow() override;
  void PopUpProgramMenu() override;

  // The alarm marks.
  void SetChecked(bool on, bool off) override;

  void Command1_Click();
  void Command3_Click();
  void Command4_Click();
  void Timer1_Timer();
  void Timer2_Timer();
  void mnuiconend_Click();
  void OnDestroyed();

  MainWindowServices s_;
  TrayMessageHandler tray_handler_{*this};
  std::unique_ptr<TrayIcon> tray_;
};

}  // namespace krumel
