#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "platform/win32/fonts.h"

namespace krumel {

class Form;
class Frame;

// A position and size in pixels at 96 dots per inch. Inside a frame, relative to the frame's
// top-left corner.
struct Rect96 {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class TextAlign { kLeft, kCenter, kRight };

// The common part of every control wrapper. A wrapper does not own its HWND: the control is a
// child of its form and is destroyed with it; after the form is unloaded the wrapper is empty
// and `Create` may be called again when the form loads anew. Controls inside a frame are still
// children of the form (only their position is taken relative to the frame), so the tab order
// is simply the order of creation and every notification reaches the form.
class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd() const { return hwnd_; }
  bool IsCreated() const { return hwnd_ != nullptr; }
  int id() const { return id_; }

  std::string Text() const;
  void SetText(std::string_view text);
  bool IsEnabled() const;
  void SetEnabled(bool enabled);
  bool IsVisible() const;
  void SetVisible(bool visible);
  void SetFocus();
  bool HasFocus() const;
  void SetFont(const FontSpec& font_spec);
  void SetToolTip(std::string_view text);

 protected:
  struct WindowParams {
    const wchar_t* class_name = nullptr;
    DWORD style = 0;  // WS_CHILD and WS_VISIBLE are added unless `visible` is false
    DWORD ex_style = 0;
    Rect96 rect{};
    const Frame* frame = nullptr;
    std::string_view text{};
    FontSpec font = kSansSerif8;
    bool visible = true;
  };
  // Creates the control as a child of `form` and registers it there. Returns false when the
  // window could not be made.
  bool CreateIn(Form& form, const WindowParams& params);

  // What the form routes to the control.
  virtual void OnCommand(UINT /*code*/) {}
  virtual LRESULT OnNotify(const NMHDR& /*header*/) { return 0; }
  virtual HBRUSH OnColor(HDC /*dc*/) { return nullptr; }  // null: the system's colours
  virtual HCURSOR Cursor() const { return nullptr; }      // null: the class cursor
  // The DPI changed: the form has moved the control and given it its new font.
  virtual void OnDpiChanged() {}

  Form* form_ = nullptr;
  HWND hwnd_ = nullptr;

 private:
  friend class Form;
  void Place();   // applies rect_ at the form's DPI
  void Detach();  // the form's window is gone

  int id_ = 0;
  Rect96 rect_;  // relative to the form
  FontSpec font_;
};

}  // namespace krumel
