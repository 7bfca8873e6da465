#include "platform/win32/option_button.h"

#include "platform/win32/window.h"

namespace krumel {

bool OptionButton::Create(Form& form, OptionButtonArgs args) {
  if (!CreateIn(form, {.class_name = L"BUTTON",
                       // A caption longer than the button wraps onto a second line where the
                       // button is tall enough for one.
                       .style = WS_TABSTOP | BS_RADIOBUTTON | BS_MULTILINE,
                       .rect = args.rect,
                       .frame = args.frame,
                       .text = args.caption,
                       .font = args.font})) {
    return false;
  }
  group_ = args.frame;
  on_click = std::move(args.on_click);
  // The system keeps the tab stop on the selected option of a group only, so that tabbing
  // into the group lands on it.
  if (args.selected) {
    Check();
  } else {
    SendMessageW(hwnd_, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  return true;
}

bool OptionButton::Value() const {
  return hwnd_ != nullptr && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OptionButton::Check() {
  for (Control* control : form_->controls_) {
    auto* other = dynamic_cast<OptionButton*>(control);
    if (other != nullptr && other != this && other->group_ == group_ && other->Value()) {
      SendMessageW(other->hwnd_, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
}

void OptionButton::Select() {
  if (hwnd_ == nullptr) return;
  Check();
  if (on_click) on_click();
}

void OptionButton::OnCommand(UINT code) {
  // Arrow keys inside a group also arrive as BN_CLICKED, with the option already focused.
  if (code == BN_CLICKED) Select();
}

}  // namespace krumel
