/*
 * Routes every Win32 message to a C++ object and builds the program's top-level forms on that
 * path. Window registers each class name once, stores its own pointer in the window's user data at
 * WM_NCCREATE and hands every later message to the virtual HandleMessage, letting no exception
 * escape. Form::Load creates the window hidden, sizes it so the client area matches its 96-DPI
 * size, runs Form_Load, then refits and centers it; Show always loads first. The form keeps raw
 * pointers to its controls, timers and menu and routes commands, notifications, colors, ticks and
 * cursors to them. At WM_NCDESTROY it empties those wrappers and lowers the process-wide form
 * count, waking the message loop when none is left.
 */
#include "platform/win32/window.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <set>

#include "platform/win32/control.h"
#include "platform/win32/dpi.h"
#include "platform/win32/menu.h"
#include "platform/win32/push_button.h"
#include "platform/win32/text_field.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_timer.h"

namespace krumel {
namespace {

// The shared class, used when FormOptions names no class of its own.
constexpr wchar_t kFormClass[] = L"KrumelForm";

// Every class name CreateWindowOfClass registered in this process; FromHandle relies on it to tell
// the program's windows from any other. A function-local static exists on first use, whatever the
// order of static initialization.
std::set<std::wstring>& RegisteredClasses() {
  static std::set<std::wstring> classes;
  return classes;
}

// Forms without a taskbar button are owned by this window, which is never shown.
HWND HiddenOwner() {
  // Made on the first call and kept for the life of the process.
  static HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  return owner;
}

// Raised in Load once the window exists, lowered in OnDestroyed.
std::size_t live_forms = 0;

// The cache key of Form::Font: face F at 9 points, bold, not underlined gives "F|9|b-".
std::string FontKey(const FontSpec& font_spec) {
  return font_spec.face + '|' + std::to_string(font_spec.points) + '|' +
         (font_spec.bold ? 'b' : '-') + (font_spec.underline ? 'u' : '-');
}

}  // namespace

// --- Window -------------------------------------------------------------------------------

Window::~Window() {
  if (hwnd_ != nullptr) {
    // The derived object is gone: the window must not dispatch to it while it is destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
}

bool Window::CreateWindowOfClass(const wchar_t* class_name, DWORD style, DWORD ex_style,
                                 const std::wstring& title, RECT bounds, HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // insert reports false for a name already tried, so each name is registered once.
  if (RegisteredClasses().insert(class_name).second) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &Window::Procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    window_class.lpszClassName = class_name;
    // A class that already exists counts as usable; on any other failure the name is dropped from
    // the set so a later call tries again.
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      RegisteredClasses().erase(class_name);
      return false;
    }
  }
  // Passing `this` lets Procedure set hwnd_ during WM_NCCREATE, so success is read from hwnd_
  // rather than from the returned handle.
  CreateWindowExW(ex_style, class_name, title.c_str(), style, bounds.left, bounds.top,
                  bounds.right - bounds.left, bounds.bottom - bounds.top, owner, nullptr, instance,
                  this);
  return hwnd_ != nullptr;
}

LRESULT Window::DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message that carries the create parameter; any message before it
  // finds no pointer and gets default handling.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Also reached for messages arriving after ~Window cleared the user data.
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  try {
    return self->HandleMessage(message, wparam, lparam);
  } catch (const std::exception& error) {
    // The program reports no errors; a failed handler ends quietly like its error trap would.
    OutputDebugStringA(error.what());
  } catch (...) {
    OutputDebugStringA("window handler failed");
  }
  // A handler that threw leaves its message to the default procedure.
  return DefWindowProcW(window, message, wparam, lparam);
}

// --- Form ---------------------------------------------------------------------------------

Form::Form(FormOptions options) : options_(std::move(options)) {}

Form::~Form() {
  // Whatever is still registered is told the form is gone, so its own destructor no longer calls
  // back into this form.
  for (Control* control : controls_) control->form_ = nullptr;
  for (WindowTimer* timer : timers_) timer->form_ = nullptr;
  if (menu_ != nullptr) menu_->form_ = nullptr;
  controls_.clear();
  timers_.clear();
  menu_ = nullptr;
  // Destroyed here rather than in ~Window, so that the form count stays right.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

std::size_t Form::LiveCount() {
  return live_forms;
}

// Only windows of a class this process registered store a Window pointer; checking the class first
// keeps a foreign window's user data from being cast. dynamic_cast then gives null for a Window
// that is not a form, or for cleared user data.
Form* Form::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  wchar_t name[256];
  if (GetClassNameW(window, name, 256) == 0 || !RegisteredClasses().contains(name)) {
    return nullptr;
  }
  return dynamic_cast<Form*>(reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
}

// True at once for a loaded form; false when creation failed or Form_Load unloaded the form.
bool Form::Load() {
  if (hwnd_ != nullptr) return true;
  // No WS_CLIPCHILDREN: a frame is transparent inside, so the form must paint under it.
  DWORD style = WS_CAPTION | WS_SYSMENU;
  if (options_.minimize_box) style |= WS_MINIMIZEBOX;
  if (options_.maximize_box) style |= WS_MAXIMIZEBOX;
  DWORD ex_style = WS_EX_CONTROLPARENT;
  if (options_.border == FormBorder::kFixedDialog) ex_style |= WS_EX_DLGMODALFRAME;
  const HWND owner = options_.show_in_taskbar ? nullptr : HiddenOwner();
  const UINT dpi = SystemDpi();
  // A first size at the system DPI; FitToClientSize redoes it at the window's own DPI once the
  // window exists.
  RECT bounds{0, 0, krumel::Scale(options_.client_width, dpi),
              krumel::Scale(options_.client_height, dpi)};
  AdjustWindowRectExForDpi(&bounds, style, FALSE, ex_style, dpi);
  // Only width and height matter here; CenterOnScreen sets the position.
  OffsetRect(&bounds, -bounds.left, -bounds.top);
  // Reset on every load, so a reloaded form's controls get the same ids as the first time.
  next_control_id_ = 100;  // clear of IDOK and IDCANCEL, which the dialog manager sends
  if (!CreateWindowOfClass(options_.class_name != nullptr ? options_.class_name : kFormClass, style,
                           ex_style, ToWide(options_.caption), bounds, owner)) {
    return false;
  }
  // Counted only once the window exists, which is what the decrement in OnDestroyed expects.
  ++live_forms;
  if (options_.icon_id != 0) {
    // Both icons come from the form's cache, which keeps them for the form's life, at 32 and 16
    // pixels scaled to the form's DPI.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon(options_.icon_id, 32)));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(Icon(options_.icon_id, 16)));
  }
  FitToClientSize();
  Form_Load();
  if (hwnd_ == nullptr) return false;  // it unloaded itself
  FitToClientSize();                   // a menu bar set in the load takes room from the client area
  CenterOnScreen();
  return true;
}

void Form::Show() {
  if (!Load()) return;
  // SW_RESTORE brings a minimized form back instead of leaving it on the taskbar.
  ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(hwnd_);
  BringWindowToTop(hwnd_);
  const HWND focus = GetFocus();
  // The focus is set only when none of the form's children holds it: the first tab stop, or the
  // form itself when it has none.
  if (focus == nullptr || !IsChild(hwnd_, focus)) {
    const HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    ::SetFocus(first != nullptr ? first : hwnd_);
  }
}

void Form::Hide() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

// The window goes through WM_NCDESTROY and OnDestroyed; the Form object stays and can be shown
// again.
void Form::Unload() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

bool Form::IsVisible() const {
  return hwnd_ != nullptr && IsWindowVisible(hwnd_);
}

void Form::SetCaption(std::string_view caption) {
  // Setting the same text again would still repaint the frame.
  if (hwnd_ != nullptr && caption == options_.caption) return;
  // Before loading only the stored text changes; Load takes it as the window title.
  options_.caption = caption;
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, ToWide(caption).c_str());
}

std::string Form::Caption() const {
  return options_.caption;
}

UINT Form::Dpi() const {
  // Without a window the system DPI is the guess, the same one Load starts from.
  return hwnd_ != nullptr ? DpiOf(hwnd_) : SystemDpi();
}

int Form::Scale(int pixels96) const {
  return krumel::Scale(pixels96, Dpi());
}

HFONT Form::Font(const FontSpec& font_spec) {
  const UINT dpi = Dpi();
  // Entries are never removed, so a returned handle stays valid for the form's life; after a DPI
  // change a new entry is added beside the old one.
  UniqueFont& font = fonts_[{dpi, FontKey(font_spec)}];
  if (!font) font = MakeFont(font_spec, dpi);
  return font.get();
}

HICON Form::Icon(int resource_id, int size96) {
  const int pixels = Scale(size96);
  // Keyed by scaled pixels, so the same icon at another DPI is loaded on its own. When LoadImageW
  // fails the entry stays empty, null is returned and the next call tries again.
  UniqueIcon& icon = icons_[{resource_id, pixels}];
  if (!icon) {
    icon.Reset(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id),
                                      IMAGE_ICON, pixels, pixels, LR_DEFAULTCOLOR)));
  }
  return icon.get();
}

void Form::SetToolTip(HWND control, std::string_view text) {
  // Before loading, the text is dropped, not kept.
  if (hwnd_ != nullptr) tooltip_.SetText(hwnd_, control, text);
}

std::string Form::ToolTipText(HWND control) const {
  return tooltip_.Text(control);
}

std::optional<LRESULT> Form::OnMessage(UINT, WPARAM, LPARAM) {
  // Nothing handled, so HandleMessage falls through to DefWindowProcW.
  return std::nullopt;
}

void Form::FitToClientSize() {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  const UINT dpi = Dpi();
  RECT bounds{0, 0, Scale(options_.client_width), Scale(options_.client_height)};
  // The window's present styles and menu go into the frame computation, so it fits the window as
  // it is now.
  AdjustWindowRectExForDpi(&bounds, style, GetMenu(hwnd_) != nullptr, ex_style, dpi);
  SetWindowPos(hwnd_, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps into two lines only shows once the width is known.
  RECT client;
  GetClientRect(hwnd_, &client);
  // For example 200 pixels asked and 180 obtained gives 20, by which the window grows.
  const int missing = Scale(options_.client_height) - (client.bottom - client.top);
  if (missing > 0) {
    RECT window;
    GetWindowRect(hwnd_, &window);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Form::CenterOnScreen() {
  RECT window;
  GetWindowRect(hwnd_, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The work area leaves out the taskbar; a window on no monitor is placed on the primary one.
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // The max keeps a window larger than the work area at its left and top edges instead of pushing
  // them off screen.
  const int left = area.left + std::max(0L, (area.right - area.left - width) / 2);
  const int top = area.top + std::max(0L, (area.bottom - area.top - height) / 2);
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::Register(Control& control) {
  controls_.push_back(&control);
  // Ids count up from the 100 set in Load, in creation order.
  return next_control_id_++;
}

void Form::Forget(const Control& control) {
  std::erase(controls_, &control);
}

void Form::Register(WindowTimer& timer) {
  // Duplicates are skipped, since CreateWithId registers again each time a timer is created anew.
  if (std::find(timers_.begin(), timers_.end(), &timer) == timers_.end()) {
    timers_.push_back(&timer);
  }
}

void Form::Forget(const WindowTimer& timer) {
  std::erase(timers_, &timer);
}

void Form::Forget(const MenuBar& menu) {
  // Only the attached menu is cleared, so an older menu's destructor leaves a newer one in place.
  if (menu_ == &menu) menu_ = nullptr;
}

Control* Form::ControlOf(HWND window) const {
  // Null or unknown handles give null, which tells the routing code that a message is not from a
  // registered control.
  if (window == nullptr) return nullptr;
  const auto found = std::find_if(controls_.begin(), controls_.end(),
                                  [window](const Control* c) { return c->hwnd_ == window; });
  return found != controls_.end() ? *found : nullptr;
}

// Timer ids are the enum value plus one (WindowTimer::Create), so no registered timer has id 0.
WindowTimer* Form::TimerOf(UINT_PTR id) const {
  const auto found = std::find_if(timers_.begin(), timers_.end(),
                                  [id](const WindowTimer* t) { return t->id_ == id; });
  return found != timers_.end() ? *found : nullptr;
}

void Form::OnDestroyed() {
  // The controls, timers and menu died with the window; their wrappers become empty so that the
  // form can be loaded anew.
  for (Control* control : controls_) control->Detach();
  for (WindowTimer* timer : timers_) timer->Detach();
  if (menu_ != nullptr) menu_->Detach();
  controls_.clear();
  timers_.clear();
  menu_ = nullptr;
  default_button_ = nullptr;
  cancel_button_ = nullptr;
  focus_ = nullptr;
  tooltip_.Detach();
  hwnd_ = nullptr;
  --live_forms;
  // Wakes the message loop, which ends once no form is left.
  if (live_forms == 0) PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Form::OnDpiChanged(UINT, const RECT& suggested) {
  // The suggested rectangle comes with WM_DPICHANGED; afterwards Dpi reads the new value, so Font
  // hands each control a font for it.
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (Control* control : controls_) {
    control->Place();
    SendMessageW(control->hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(control->font_)), TRUE);
    control->OnDpiChanged();
  }
  // The frame and a menu bar change their size with the DPI, so the client area is fitted again.
  FitToClientSize();
}

LRESULT Form::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  const HWND source = reinterpret_cast<HWND>(lparam);
  // Enter and Esc: the dialog manager sends IDOK and IDCANCEL; only a form that has a default
  // or cancel button reacts.
  if (id == IDOK && (source == nullptr || ControlOf(source) == nullptr)) {
    if (default_button_ != nullptr) default_button_->Click();
    return 0;
  }
  if (id == IDCANCEL && (source == nullptr || ControlOf(source) == nullptr)) {
    if (cancel_button_ != nullptr) cancel_button_->Click();
    return 0;
  }
  if (source == nullptr) {
    // A null source with code 0 is a menu command; code 1, an accelerator, is ignored.
    if (code == 0 && menu_ != nullptr) menu_->Invoke(id);
    return 0;
  }
  if (Control* control = ControlOf(source)) control->OnCommand(code);
  return 0;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wparam, lparam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      // Notifications from unregistered windows fall through to OnMessage.
      if (Control* control = ControlOf(header->hwndFrom)) return control->OnNotify(*header);
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (Control* control = ControlOf(reinterpret_cast<HWND>(lparam))) {
        const auto dc = reinterpret_cast<HDC>(wparam);
        if (HBRUSH brush = control->OnColor(dc)) return reinterpret_cast<LRESULT>(brush);
        // Labels, frames, check boxes and options stand on the form's own background; text
        // fields keep the system's choice.
        if (message != WM_CTLCOLOREDIT && dynamic_cast<TextField*>(control) == nullptr) {
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
      }
      break;
    case WM_TIMER:
      if (WindowTimer* timer = TimerOf(wparam)) {
        timer->Tick();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (Control* control = ControlOf(reinterpret_cast<HWND>(wparam))) {
        // Only over the client part; elsewhere the default cursor stays.
        if (HCURSOR cursor = control->Cursor(); cursor != nullptr && LOWORD(lparam) == HTCLIENT) {
          SetCursor(cursor);
          return TRUE;
        }
      }
      break;
    case WM_ACTIVATE:
      // The focus returns to the control that had it when the form was last left.
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) focus_ = focus;
      } else if (focus_ != nullptr && IsWindow(focus_) && IsChild(hwnd_, focus_)) {
        ::SetFocus(focus_);
        return 0;
      }
      break;
    case DM_GETDEFID:
      // Lets the dialog manager mark the default button and send its id on Enter; 0 means the form
      // has none.
      if (default_button_ != nullptr) return MAKELRESULT(default_button_->id(), DC_HASDEFID);
      return 0;
    case WM_DPICHANGED:
      // HIWORD of wparam carries the new DPI, lparam the suggested window rectangle.
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_NCDESTROY: {
      // Default handling runs first while hwnd_ still names the window; OnDestroyed then clears
      // it, as this is the window's last message.
      const LRESULT result = DefaultHandling(message, wparam, lparam);
      OnDestroyed();
      return result;
    }
    default:
      break;
  }
  // Routed messages that no control took still reach OnMessage.
  if (std::optional<LRESULT> handled = OnMessage(message, wparam, lparam)) return *handled;
  return DefaultHandling(message, wparam, lparam);
}

}  // namespace krumel
