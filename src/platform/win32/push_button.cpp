#include "platform/win32/push_button.h"

#include "platform/win32/window.h"

namespace krumel {

bool PushButton::Create(Form& form, PushButtonArgs args) {
  const bool picture = args.icon_id != 0;
  DWORD style = WS_TABSTOP | WS_GROUP | (args.is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  if (picture) style |= BS_ICON;
  if (!args.enabled) style |= WS_DISABLED;
  const std::string& text = picture && !args.tooltip.empty() ? args.tooltip : args.caption;
  if (!CreateIn(form, {.class_name = L"BUTTON",
                       .style = style,
                       .rect = args.rect,
                       .frame = args.frame,
                       .text = text,
                       .font = args.font})) {
    return false;
  }
  on_click = std::move(args.on_click);
  pressed_ = false;
  icon_ = picture ? form.Icon(args.icon_id, 32) : nullptr;
  pressed_icon_ = args.pressed_icon_id != 0 ? form.Icon(args.pressed_icon_id, 32) : nullptr;
  if (icon_ != nullptr) {
    SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon_));
  }
  if (pressed_icon_ != nullptr) {
    // The button tells itself BM_SETSTATE whenever it is pressed or released, by mouse or key.
    SetWindowSubclass(hwnd_, &PushButton::PressWatch, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  if (!args.tooltip.empty()) SetToolTip(args.tooltip);
  if (args.is_default) form.SetDefaultButton(this);
  if (args.is_cancel) form.SetCancelButton(this);
  return true;
}

void PushButton::Click() {
  if (IsEnabled() && on_click) on_click();
}

void PushButton::OnCommand(UINT code) {
  // A disabled button still turns a sent BM_CLICK into BN_CLICKED; a user cannot click it.
  if (code == BN_CLICKED && IsEnabled() && on_click) on_click();
}

void PushButton::OnPressedChanged(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON,
               reinterpret_cast<LPARAM>(pressed ? pressed_icon_ : icon_));
}

LRESULT CALLBACK PushButton::PressWatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR self) {
  if (message == BM_SETSTATE) {
    reinterpret_cast<PushButton*>(self)->OnPressedChanged(wparam != 0);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &PushButton::PressWatch, id);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace krumel
