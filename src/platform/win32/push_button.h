#pragma once

#include <functional>
#include <string>

#include "platform/win32/control.h"

namespace krumel {

struct PushButtonArgs {
  std::string caption{};  // the tool tip text stands in for it on picture buttons
  Rect96 rect{};
  const Frame* frame = nullptr;
  std::function<void()> on_click{};
  bool enabled = true;
  // A picture button shows an icon instead of its caption, and a second icon while pressed
  // when one is given. Resource ids of the program file; 0 for none.
  int icon_id = 0;
  int pressed_icon_id = 0;
  std::string tooltip{};
  bool is_default = false;  // Enter presses it
  bool is_cancel = false;   // Esc presses it
  FontSpec font = kSansSerif8;
};

// A push button. A picture button also carries its tool tip as window text, so that screen
// readers can name it.
class PushButton : public Control {
 public:
  bool Create(Form& form, PushButtonArgs args);
  // Runs the click handler as a user's click does, when the button is enabled.
  void Click();
  // Whether the button shows its pressed picture now.
  bool ShowsPressedPicture() const { return pressed_; }

  std::function<void()> on_click;

 private:
  void OnCommand(UINT code) override;
  void OnPressedChanged(bool pressed);
  static LRESULT CALLBACK PressWatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR id, DWORD_PTR self);

  HICON icon_ = nullptr;
  HICON pressed_icon_ = nullptr;
  bool pressed_ = false;
};

}  // namespace krumel
