/*
 * Shows a one-window setup dialog that asks its question, runs the install or removal when the
 * user confirms, lists each step and then shows the result. Create links the SetupWindow object to
 * its window through GWLP_USERDATA at WM_NCCREATE, and Procedure forwards each message to Handle.
 * The object moves from the question page to the result page; OnAction and OnCancel act by page.
 * During the run the window serves as the task's SetupProgress. RunSetupWindow pumps messages
 * until Close records an exit code and posts WM_NULL to wake the loop.
 */
#include "setup/setup_window.h"

#include <commctrl.h>

#include "resource_ids.h"
#include "setup/command_line.h"
#include "setup/file_steps.h"
#include "setup/setup_names.h"
#include "setup/setup_paths.h"
#include "setup/setup_texts.h"

namespace krumel::setup {
namespace {

constexpr wchar_t kWindowClass[] = L"KrumelSetupWindow";

// Sizes at 96 dots per inch.
constexpr int kClientWidth = 460;
constexpr int kClientHeight = 330;

// MulDiv rounds the result: 460 at 144 dpi gives 690, and 330 gives 495.
int Scale(int pixels, int dpi) {
  return MulDiv(pixels, dpi, 96);
}

// The program's icon: the setup's own, else the one of the Krumel.exe beside it.
HICON LoadProgramIcon(HINSTANCE instance, int size) {
  // First the setup's own resource is tried. Next comes the IDI_MAIN icon of the Krumel.exe beside
  // the setup, loaded as data so none of its code runs. Last comes the system's generic
  // application icon.
  if (auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON,
                                                size, size, LR_DEFAULTCOLOR))) {
    return icon;
  }
  const std::wstring program = JoinPath(FolderOf(RunningExePath()), kProgramExe);
  if (HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    auto icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    // The icon is loaded without LR_SHARED, so it stands apart from the module and stays valid
    // after FreeLibrary.
    FreeLibrary(module);
    if (icon != nullptr) return icon;
  }
  return static_cast<HICON>(
      LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, LR_SHARED));
}

std::wstring QuestionText(SetupKind kind) {
  if (kind == SetupKind::kInstall) {
    return std::wstring(kDisplayName) + L" " + kDisplayVersion +
           L" f\u00FCr diesen Benutzer installieren?";
  }
  return std::wstring(kDisplayName) +
         L" mit allen Einstellungen und Verkn\u00FCpfungen f\u00FCr diesen Benutzer entfernen?";
}

void SetText(HWND window, int id, const std::wstring& text) {
  SetDlgItemTextW(window, id, text.c_str());
}

void Show(HWND window, int id, bool shown) {
  ShowWindow(GetDlgItem(window, id), shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

// The object pointer goes in as the creation parameter, so Procedure sets `window_` during
// WM_NCCREATE, before CreateWindowExW returns. CreateControls relies on that. When creation fails,
// the unique_ptr destroys the object and nullptr is returned. The window is centred on the primary
// screen.
std::unique_ptr<SetupWindow> SetupWindow::Create(HINSTANCE instance, SetupWindowTasks tasks) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &SetupWindow::Procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);  // fails harmlessly when already registered

  std::unique_ptr<SetupWindow> setup(new SetupWindow(std::move(tasks)));
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const DWORD ex_style = WS_EX_CONTROLPARENT;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // AdjustWindowRectEx grows the scaled client rectangle by the caption and border, so the client
  // area keeps 460 by 330 units at any dpi.
  RECT frame{0, 0, Scale(kClientWidth, dpi), Scale(kClientHeight, dpi)};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const std::wstring title =
      setup->tasks_.kind == SetupKind::kInstall ? InstallTitle() : UninstallTitle();
  HWND window = CreateWindowExW(ex_style, kWindowClass, title.c_str(), style,
                                (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                nullptr, nullptr, instance, setup.get());
  if (window == nullptr) return nullptr;
  setup->CreateControls(instance);
  return setup;
}

// The user data is cleared before DestroyWindow. The messages DestroyWindow sends then go to
// DefWindowProcW instead of reaching an object that is being torn down.
SetupWindow::~SetupWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_ != nullptr) DeleteObject(font_);
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void SetupWindow::CreateControls(HINSTANCE instance) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The font is the system's message font. Controls take it through WM_SETFONT; without that,
  // child windows draw in the system font.
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  icon_ = LoadProgramIcon(instance, Scale(32, dpi));

  // Positions and sizes are given in 96-dpi units and scaled here. The id is passed as the menu
  // handle, so GetDlgItem and SendDlgItemMessageW find each control by it.
  const auto add = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int id, int x,
                       int y, int width, int height, DWORD ex_style = 0) {
    HWND control =
        CreateWindowExW(ex_style, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, Scale(x, dpi),
                        Scale(y, dpi), Scale(width, dpi), Scale(height, dpi), window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  HWND icon = add(L"STATIC", L"", SS_ICON, kIconId, 16, 16, 32, 32);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(icon_), 0);
  add(L"STATIC", QuestionText(tasks_.kind), SS_LEFT | SS_NOPREFIX, kMessageId, 60, 16, 384, 72);
  // The check box appears only on removal, and only when a log file exists in the program folder.
  const bool asks_about_log = tasks_.kind == SetupKind::kUninstall && tasks_.offer_keep_log;
  if (asks_about_log) {
    add(L"BUTTON",
        L"Protokoll " + Quoted(kLogFile) + L" behalten: es wird als " +
            Quoted(std::wstring(kKeptLogStem) + L".log") +
            L" in Ihren Ordner \u201EDokumente\u201C verschoben.",
        BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, kKeepLogId, 60, 92, 384, 36);
  }
  // Without the check box the list takes its room.
  const int list_top = asks_about_log ? 134 : 96;
  // The list always ends at 274, so its height is 140 with the check box and 178 without it.
  // LBS_NOSEL keeps the lines unselectable. LBS_NOINTEGRALHEIGHT keeps the exact height instead of
  // rounding it to whole lines.
  add(L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_VSCROLL | WS_HSCROLL | WS_BORDER,
      kStepListId, 16, list_top, 428, 274 - list_top);
  // The buttons use the IDOK and IDCANCEL ids, so Enter and Esc handled by IsDialogMessageW reach
  // OnAction and OnCancel.
  add(L"BUTTON", tasks_.kind == SetupKind::kInstall ? L"Installieren" : L"Entfernen",
      BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 224, 288, 120, 28);
  add(L"BUTTON", L"Abbrechen", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 352, 288, 92, 28);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SetFocus(GetDlgItem(window_, IDOK));
}

// Messages that arrive before WM_NCCREATE find no user data yet, so they go to DefWindowProcW.
LRESULT CALLBACK SetupWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* setup =
        static_cast<SetupWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    setup->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(setup));
  }
  auto* setup = reinterpret_cast<SetupWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (setup == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  try {
    return setup->Handle(message, wparam, lparam);
  } catch (...) {
    // Nothing may leave a window procedure; a failed step ends the setup as failed.
    setup->Close(kExitFailed);
    return 0;
  }
}

LRESULT SetupWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Button clicks are taken, and so are commands that name no sending control (lparam 0).
      // Other notifications go on to DefWindowProcW.
      if (HIWORD(wparam) == BN_CLICKED || lparam == 0) {
        if (LOWORD(wparam) == IDOK) OnAction();
        if (LOWORD(wparam) == IDCANCEL) OnCancel();
        return 0;
      }
      break;
    // The title bar's close button and Alt+F4 go through OnCancel rather than destroying the
    // window, so the exit code follows the current page.
    case WM_CLOSE:
      OnCancel();
      return 0;
    // The handle is gone after this message, so the destructor does not destroy the window a
    // second time.
    case WM_NCDESTROY:
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

// Called by the running task through SetupProgress, once for each step.
void SetupWindow::Step(std::wstring_view text) {
  HWND list = GetDlgItem(window_, kStepListId);
  const std::wstring line(text);
  // LB_ADDSTRING returns the new line's index. Making that line the top index scrolls it into
  // view.
  const auto index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  // Widen the scroll range for long paths.
  HDC dc = GetDC(list);
  HGDIOBJ old_font = SelectObject(dc, font_);
  SIZE extent{};
  GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
  SelectObject(dc, old_font);
  ReleaseDC(list, dc);
  const auto current = static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
  // The horizontal extent only grows, with 8 pixels of margin, so the longest line so far can
  // always be scrolled into view.
  if (extent.cx + 8 > current) SendMessageW(list, LB_SETHORIZONTALEXTENT, extent.cx + 8, 0);
  // The work runs inside a click: paint each step before the next begins.
  UpdateWindow(list);
}

// Asks again for as long as the program's window is found, and gives up on any answer other than
// Retry. Without a lookup function it returns true at once.
bool SetupWindow::ProgramMayBeChanged() {
  while (tasks_.find_running_program && tasks_.find_running_program() != nullptr) {
    const std::wstring text =
        std::wstring(kDisplayName) +
        L" l\u00E4uft gerade und muss zuerst beendet werden.\n\nBitte beenden Sie " + kDisplayName +
        L" \u00FCber \u201EBeenden\u201C in seinem Men\u00FC oder im Men\u00FC seines Symbols "
        L"in der Taskleiste und w\u00E4hlen Sie dann \u201EWiederholen\u201C.";
    wchar_t title[256];
    // The message box takes the window's own title, so it reads as installation or removal to
    // match.
    GetWindowTextW(window_, title, static_cast<int>(std::size(title)));
    if (MessageBoxW(window_, text.c_str(), title, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) {
      return false;
    }
  }
  return true;
}

// On the question page the running program is checked first. Then the check box is read: when no
// check box exists, BM_GETCHECK yields 0, so keep_log is false. Both buttons are disabled before
// the task runs synchronously inside this click, so the click cannot start the task a second time.
void SetupWindow::OnAction() {
  if (page_ == Page::kResult) {
    // Only a finished install offers the action: start the program, then close.
    if (!succeeded_ || tasks_.kind != SetupKind::kInstall) {
      OnCancel();
      return;
    }
    // When the start fails, the window stays open on the result page and the user can still close
    // it.
    if (tasks_.start_program && !tasks_.start_program()) {
      wchar_t title[256];
      GetWindowTextW(window_, title, static_cast<int>(std::size(title)));
      MessageBoxW(window_, L"Krumel's kann nicht gestartet werden.", title, MB_OK | MB_ICONERROR);
      return;
    }
    Close(kExitDone);
    return;
  }
  if (!ProgramMayBeChanged()) return;
  const bool keep_log = SendDlgItemMessageW(window_, kKeepLogId, BM_GETCHECK, 0, 0) == BST_CHECKED;
  EnableWindow(GetDlgItem(window_, IDOK), FALSE);
  EnableWindow(GetDlgItem(window_, IDCANCEL), FALSE);
  if (HWND check = GetDlgItem(window_, kKeepLogId)) EnableWindow(check, FALSE);
  const SetupOutcome outcome = tasks_.run(keep_log, *this);
  ShowResult(outcome);
}

// A success is prefixed with "Fertig. ". The action button stays visible only after a successful
// install, where it becomes the start button. In every other case only "Schließen" remains.
void SetupWindow::ShowResult(const SetupOutcome& outcome) {
  page_ = Page::kResult;
  succeeded_ = outcome.ok;
  SetText(window_, kMessageId, outcome.ok ? L"Fertig. " + outcome.message : outcome.message);
  Show(window_, kKeepLogId, false);
  const bool offers_start = outcome.ok && tasks_.kind == SetupKind::kInstall;
  if (offers_start) SetText(window_, IDOK, std::wstring(kDisplayName) + L" starten");
  Show(window_, IDOK, offers_start);
  EnableWindow(GetDlgItem(window_, IDOK), offers_start);
  SetText(window_, IDCANCEL, L"Schlie\u00DFen");
  EnableWindow(GetDlgItem(window_, IDCANCEL), TRUE);
  SetFocus(GetDlgItem(window_, offers_start ? IDOK : IDCANCEL));
}

// On the question page nothing has run yet, so the result is kExitCancelled. On the result page
// the code follows the outcome.
void SetupWindow::OnCancel() {
  if (page_ == Page::kQuestion) {
    Close(kExitCancelled);
  } else {
    Close(succeeded_ ? kExitDone : kExitFailed);
  }
}

// The window is hidden, not destroyed. WM_NULL is posted to the thread, not to a window, so that
// GetMessageW returns and the loop rechecks the exit code. The window itself is destroyed with the
// object when RunSetupWindow returns.
void SetupWindow::Close(int exit_code) {
  exit_code_ = exit_code;
  ShowWindow(window_, SW_HIDE);
  PostMessageW(nullptr, WM_NULL, 0, 0);
}

// A negative exit code means none has been chosen yet. The loop also ends on WM_QUIT or a
// GetMessageW error; the code is then still negative and is reported as kExitCancelled.
int RunSetupWindow(HINSTANCE instance, SetupWindowTasks tasks) {
  auto setup = SetupWindow::Create(instance, std::move(tasks));
  if (!setup) return kExitFailed;
  ShowWindow(setup->hwnd(), SW_SHOWNORMAL);
  UpdateWindow(setup->hwnd());
  MSG message;
  while (setup->exit_code() < 0 && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessageW supplies Tab navigation between the WS_TABSTOP controls, along with the
    // Enter and Esc keys.
    if (!IsDialogMessageW(setup->hwnd(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return setup->exit_code() < 0 ? kExitCancelled : setup->exit_code();
}

}  // namespace krumel::setup
