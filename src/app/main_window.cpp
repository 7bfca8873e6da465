/*
 * Builds the main window: at load it creates the cookie list, status line, five picture buttons,
 * menu bar and three timers, then hands the rest of the load to krumel::Form_Load. That load calls
 * back into the step overrides, and each step forwards to a unit in `s_`. Clicks, menu entries and
 * timer ticks also reach their units through `s_`. OnMessage takes the tray callback, the show
 * message and the taskbar announcement before the base class sees them. On destruction or
 * WM_DESTROY, the end hook is cleared and the list and status line bindings are detached.
 */
#include "app/main_window.h"

#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/single_instance.h"
#include "app/window_names.h"
#include "platform/file_system.h"
#include "resource_ids.h"
#include "settings/setting_number.h"

namespace krumel {
namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The class name is what BringRunningInstanceToFront looks for with FindWindowW, so a second start
// finds this window. The fixed dialog border with neither box keeps the client area at 742 by 280.
FormOptions MainWindowOptions() {
  return FormOptions{.caption = "Krumel's",
                     .client_width = 742,
                     .client_height = 280,
                     .border = FormBorder::kFixedDialog,
                     .minimize_box = false,
                     .maximize_box = false,
                     .show_in_taskbar = true,
                     .icon_id = IDI_MAIN,
                     .class_name = kMainWindowClass};
}

MenuEntry EntryOf(std::string name, std::string caption, std::function<void()> on_click) {
  MenuEntry entry;
  entry.name = std::move(name);
  entry.caption = std::move(caption);
  entry.on_click = std::move(on_click);
  return entry;
}

Menu MenuOf(std::string name, std::string caption, std::vector<MenuEntry> entries) {
  Menu menu;
  menu.name = std::move(name);
  menu.caption = std::move(caption);
  menu.entries = std::move(entries);
  return menu;
}

}  // namespace

// The base Form is built from the options first; the services are then moved into `s_`, which
// every handler below reads.
Form1::Form1(MainWindowServices services) : Form(MainWindowOptions()), s_(std::move(services)) {}

Form1::~Form1() {
  // The bindings and the end hook outlive this window; they must not reach into it once it is
  // gone.
  SetBeforeEndProgram({});
  s_.cookie_list.Attach(nullptr);
  s_.status_line.Attach(nullptr);
}

// CreateControls attaches the list and status line bindings, so it must run before
// krumel::Form_Load, whose steps fill the list and write the status line.
void Form1::Form_Load() {
  CreateControls();
  CreateMenu();
  CreateTimers();
  krumel::Form_Load({s_.state, s_.store, s_.clock, *this, s_.status_line});
}

void Form1::CreateControls() {
  ReportListArgs list;
  // The list spans x 8 to 697 and y 8 to 249. The buttons start at x 704 to its right, and the
  // status line sits below it at y 256.
  list.rect = {8, 8, 689, 241};
  list.columns = {{"Cookie Name", 167},
                  {"Cookie Provider", 167},
                  {"Cookie Status", 100},
                  {"Status ID", 67},
                  {"Cookie wurde angelegt am", 200}};
  list.small_icons = {IDI_COOKIE_ACTIVE, IDI_COOKIE_PROTECTED};
  list.font = kSansSerif8;
  list.tooltip = "Info mit Doppelklick";
  list.on_double_click = [this] { s_.selected.ShowSelectedCookie(); };
  // The typed character is ignored: any key shows the selected cookie, like a double click.
  list.on_key_press = [this](wchar_t) { s_.selected.ShowSelectedCookie(); };
  ListView1.Create(*this, std::move(list));

  TextFieldArgs status;
  status.rect = {8, 256, 689, 19};
  status.read_only = true;
  status.align = TextAlign::kRight;
  status.text_color = kYellow;
  status.back_color = kBlue;
  Text2.Create(*this, std::move(status));

  // The buttons are 33 by 33 at x 704, stacked 40 pixels apart from top 24: 24, 64, 104, 144, 184.
  CreatePictureButton(Command2, 24, IDI_OPTIONS, "Programm Optionen", [this] {
    if (s_.show_options) s_.show_options();
  });
  // Only this button has a pressed icon; the others pass the default 0.
  CreatePictureButton(
      Command3, 64, IDI_DELETE, "Alle Cookies löschen", [this] { Command3_Click(); },
      IDI_DELETE_PRESSED);
  CreatePictureButton(Command4, 104, IDI_PROTECT, "Cookie sichern", [this] { Command4_Click(); });
  CreatePictureButton(Command5, 144, IDI_UNPROTECT, "Sicherung aufheben",
                      [this] { s_.selected.UnprotectSelected(); });
  CreatePictureButton(Command1, 184, IDI_MINIMIZE, "Minimieren", [this] { Command1_Click(); });

  // The bindings get the controls only once they exist; the destructor and OnDestroyed attach
  // nullptr again.
  s_.cookie_list.Attach(&ListView1);
  s_.status_line.Attach(&Text2);
}

void Form1::CreatePictureButton(PushButton& button, int top, int icon_id, std::string tooltip,
                                std::function<void()> on_click, int pressed_icon_id) {
  PushButtonArgs args;
  args.rect = {704, top, 33, 33};
  args.icon_id = icon_id;
  args.pressed_icon_id = pressed_icon_id;
  args.tooltip = std::move(tooltip);
  args.on_click = std::move(on_click);
  button.Create(*this, std::move(args));
}

void Form1::CreateMenu() {
  // The other windows and the links may be missing in a test; their entries then do nothing.
  auto call = [](const std::function<void()>& action) {
    return [&action] {
      if (action) action();
    };
  };
  // Entry names are the keys PopUpProgramMenu and SetChecked use: "mnuprog", "mnuon" and "mnuoff"
  // must keep these names.
  Menus.Create(
      *this,
      {
          MenuOf("mnuprog", "&Programm",
                 {
                     EntryOf("mnurestore", "&Öffnen", [this] { ShowMainWindow(); }),
                     EntryOf("mnuon", "Alarm &ein",
                             [this] { mnuon_Click(s_.state, s_.store, *this); }),
                     EntryOf("mnuoff", "Alarm &aus",
                             [this] { mnuoff_Click(s_.state, s_.store, *this); }),
                     EntryOf("mnuhide", "Zur Taskleiste verkleinern", [this] { Hide(); }),
                     EntryOf("mnuOptionen", "&Optionen", call(s_.show_options)),
                     EntryOf("mnuiconend", "B&eenden", [this] { mnuiconend_Click(); }),
                 }),
          MenuOf("mnuLog", "&Log Datei",
                 {
                     EntryOf("mnuview", "&Log Datei anzeigen", call(s_.show_log_viewer)),
                     EntryOf("mnudel", "Log Datei &löschen",
                             [this] { mnudel_Click(s_.log, s_.messages); }),
                 }),
          MenuOf("mnuhelp", "&Hilfe",
                 {
                     EntryOf("mnuhelpcookie", "&Faq zu Krumel's", call(s_.open_home_page)),
                     EntryOf("mnumail", "&E-mail an Autor", call(s_.open_mail_link)),
                     EntryOf("mnuhome", "&Updates von Krumel's", call(s_.open_home_page)),
                     EntryOf("mnumore", "&Weitere Software", call(s_.open_home_page)),
                     EntryOf("mnuliz", "&Lizenz von Krumel's", call(s_.show_terms)),
                     EntryOf("mnuüber", "Über &Krumel's", call(s_.show_about)),
                     EntryOf("mnuuninstall", "Krumel's de-installieren", call(s_.show_uninstall)),
                     EntryOf("mnuextension", "&Browser-Erweiterung", call(s_.show_extension)),
                 }),
      });
}

void Form1::CreateTimers() {
  // The caption and the new-cookie check tick every second; the start-in-tray timer ticks after
  // 500 ms and then turns itself off.
  CreateTimer(Timer1, TimerId::kCaption, 1000, [this] { Timer1_Timer(); });
  CreateTimer(Timer2, TimerId::kStartInTray, 500, [this] { Timer2_Timer(); });
  CreateTimer(Timer3, TimerId::kNewCookies, 1000, [this] { s_.check.Timer3_Timer(); });
}

void Form1::CreateTimer(WindowTimer& timer, TimerId id, unsigned interval_ms,
                        std::function<void()> on_tick) {
  TimerArgs args;
  args.interval_ms = interval_ms;
  args.on_tick = std::move(on_tick);
  timer.Create(*this, id, std::move(args));
}

// The tray callback and the show message are answered here and never reach the base class. A
// WM_DESTROY is handed on after the cleanup.
std::optional<LRESULT> Form1::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kTrayCallbackMessage) {
    // The icon puts the mouse message in the low word of lParam, for example WM_RBUTTONUP.
    tray_handler_.pichook_MouseMove(TrayIcon::MouseMessageOf(lparam));
    return 0;
  }
  if (message == ShowMainWindowMessage()) {
    ShowMainWindow();
    return 0;
  }
  // `tray_` stays null until AddTrayIcon runs during the load, so the announcement falls through
  // before then.
  if (tray_ && tray_->HandleTaskbarCreated(message)) return 0;
  if (message == WM_DESTROY) OnDestroyed();
  return Form::OnMessage(message, wparam, lparam);
}

void Form1::OnDestroyed() {
  // The icon goes with its window: with the main window closed it could show nothing any more.
  SetBeforeEndProgram({});
  tray_.reset();
  s_.cookie_list.Attach(nullptr);
  s_.status_line.Attach(nullptr);
}

void Form1::LookUpShellFolders() {
  s_.look_up_shell_folders(s_.state);
}
void Form1::InitCookieFiles() {
  s_.selected.InitCookieFiles();
}
void Form1::FillCookieList() {
  s_.selected.FillCookieList();
}

void Form1::AddTrayIcon() {
  // The icon's clicks come back to OnMessage as kTrayCallbackMessage. The icon is 16 pixels.
  tray_ = std::make_unique<TrayIcon>(hwnd(), kTrayCallbackMessage, Icon(IDI_MAIN, 16));
  tray_->Add();
  // EndProgram runs this hook before ExitProcess, which closes no window. Without it the icon
  // would not be removed when the process ends at once.
  SetBeforeEndProgram([this] {
    if (tray_) tray_->Remove();
  });
}

void Form1::StartNewCookieCheck() {
  s_.check.Start();
}

void Form1::StartLogSession() {
  s_.log.StartLogSession();
}
void Form1::SetAlarmMarks() {
  krumel::SetAlarmMarks(s_.state.Beep, *this);
}
void Form1::DeleteUnprotected() {
  s_.selected.DeleteUnprotected();
}

void Form1::ShowMainWindow() {
  Show();
}

void Form1::PopUpProgramMenu() {
  Menus.PopUp("mnuprog");
}

// For example SetChecked(true, false) puts the check mark on "Alarm &ein" and removes it from
// "Alarm &aus".
void Form1::SetChecked(bool on, bool off) {
  Menus.SetChecked("mnuon", on);
  Menus.SetChecked("mnuoff", off);
}

void Form1::Command1_Click() {
  Hide();
}

void Form1::Command3_Click() {
  // play_wave returns at once, so the sound plays while the unprotected cookies are deleted.
  s_.play_wave(JoinPath(s_.state.ProgramFolder, "del.wav"));
  s_.selected.DeleteUnprotected();
}

void Form1::Command4_Click() {
  s_.selected.ProtectSelected();
}

void Form1::Timer1_Timer() {
  // The count is read each second, so the caption follows the list within a second.
  SetCaption(MainWindowCaption(s_.state.CookieCount));
}

void Form1::Timer2_Timer() {
  if (EqualsNumberOne(s_.store.GetSetting(kSectionStartup, "IconIfy"))) Hide();
  // Disabling the timer makes this a one-shot: it hides the window at most once, only when the
  // startup section's "IconIfy" equals one.
  Timer2.SetEnabled(false);
}

void Form1::mnuiconend_Click() {
  // The process ends here; the tray icon goes through the before-end hook that AddTrayIcon set.
  s_.end_program();
}

}  // namespace krumel
