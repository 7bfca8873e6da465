#pragma once

#include <functional>
#include <string>

#include "platform/win32/control.h"
#include "platform/win32/gdi_handles.h"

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
  bool ShowsPressedPicture() const;

  std::function<void()> on_click;

 private:
  void OnCommand(UINT code) override;
  void OnDpiChanged() override;
  void ShowPictures();

  int icon_id_ = 0;
  int pressed_icon_id_ = 0;
  // With a pressed picture: one picture for each of the button's drawing states, so that the
  // control itself shows the pressed one while it is pressed. Swapping the picture on every press
  // instead (BM_SETIMAGE) costs Wine's button about 4 KB that it never gives back.
  UniqueImageList state_pictures_;
};

}  // namespace krumel
