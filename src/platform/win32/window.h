#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/fonts.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/tooltip.h"

namespace krumel {

class Control;
class MenuBar;
class PushButton;
class WindowTimer;

// The one dispatch path of every window: the class is registered once, `this` is stored at
// WM_NCCREATE, every message goes to HandleMessage, and no exception leaves the window
// procedure. Destroying the object destroys its window without dispatching to it any more.
class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd() const { return hwnd_; }

 protected:
  // Registers `class_name` on first use and creates the window; false when that failed.
  bool CreateWindowOfClass(const wchar_t* class_name, DWORD style, DWORD ex_style,
                           const std::wstring& title, RECT bounds, HWND owner);
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;
  LRESULT DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

enum class FormBorder {
  kFixedSingle,  // a thin frame; the size cannot be changed
  kFixedDialog,  // the raised frame of a dialog; the size cannot be changed
};

struct FormOptions {
  std::string caption{};
  int client_width = 0;  // client area in 96-DPI pixels, below the menu bar if there is one
  int client_height = 0;
  FormBorder border = FormBorder::kFixedSingle;
  bool minimize_box = false;
  bool maximize_box = false;
  bool show_in_taskbar = true;          // false: owned by a hidden window, so no taskbar button
  int icon_id = 0;                      // icon resource of the program file; 0 for none
  const wchar_t* class_name = nullptr;  // a window class of its own; null for the shared one
};

// A top-level window of the program ("form"). It is loaded when first shown: the window is
// created hidden, `Form_Load` runs to its end, and only then does the form become visible.
// Showing is modeless; showing an open form brings it to the front. The close box unloads it
// (destroys the window) without running any code of the program, and showing it again loads it
// anew. The process's message loop ends when the last loaded form is gone (LiveCount).
//
// Controls and timers are members of the derived form and are created in `Form_Load`; the form
// routes WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_TIMER and WM_SETCURSOR to them.
class Form : public Window {
 public:
  explicit Form(FormOptions options);
  ~Form() override;

  // Loads the form when it is not loaded, then shows it and brings it to the front. A form that
  // unloads itself in its `Form_Load` is never shown.
  void Show();
  void Hide();  // keeps the window, its controls and its timers
  void Unload();
  bool IsLoaded() const { return hwnd_ != nullptr; }
  bool IsVisible() const;

  void SetCaption(std::string_view caption);
  std::string Caption() const;

  UINT Dpi() const;
  int Scale(int pixels96) const;

  // A font or icon at the form's DPI, owned by the form and kept for its life.
  HFONT Font(const FontSpec& font_spec);
  HICON Icon(int resource_id, int size96);

  // Tool tip text for one of the form's controls (one tooltip control per form).
  void SetToolTip(HWND control, std::string_view text);
  std::string ToolTipText(HWND control) const;

  // The form that owns `window` (a form's own handle); null for any other window.
  static Form* FromHandle(HWND window);
  // Forms that are loaded now, in this process.
  static std::size_t LiveCount();

 protected:
  // Creates and fills the controls; runs while the window exists but is not yet visible.
  virtual void Form_Load() {}
  // Any message the form itself does not route (a tray callback, a registered message).
  virtual std::optional<LRESULT> OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  friend class Control;
  friend class MenuBar;
  friend class OptionButton;
  friend class PushButton;
  friend class WindowTimer;

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) final;
  bool Load();
  void FitToClientSize();
  void CenterOnScreen();
  void OnDestroyed();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  LRESULT OnCommand(WPARAM wparam, LPARAM lparam);
  Control* ControlOf(HWND window) const;
  WindowTimer* TimerOf(UINT_PTR id) const;

  // Registration by the controls, the menu bar and the timers created in `Form_Load`.
  int Register(Control& control);
  void Forget(const Control& control);
  void Register(WindowTimer& timer);
  void Forget(const WindowTimer& timer);
  void Attach(MenuBar& menu) { menu_ = &menu; }
  void Forget(const MenuBar& menu);
  void SetDefaultButton(PushButton* button) { default_button_ = button; }
  void SetCancelButton(PushButton* button) { cancel_button_ = button; }

  FormOptions options_;
  std::vector<Control*> controls_;  // in creation order, which is the tab order
  std::vector<WindowTimer*> timers_;
  MenuBar* menu_ = nullptr;
  PushButton* default_button_ = nullptr;
  PushButton* cancel_button_ = nullptr;
  int next_control_id_ = 0;
  HWND focus_ = nullptr;  // the control that had the focus when the form was last deactivated
  ToolTip tooltip_;
  std::map<std::pair<UINT, std::string>, UniqueFont> fonts_;  // key: DPI and face/size/style
  std::map<std::pair<int, int>, UniqueIcon> icons_;           // key: resource id and pixels
};

}  // namespace krumel
