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
  icon_id_ = picture ? args.icon_id : 0;
  pressed_icon_id_ = picture ? args.pressed_icon_id : 0;
  ShowPictures();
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

bool PushButton::ShowsPressedPicture() const {
  return state_pictures_ && (SendMessageW(hwnd_, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

void PushButton::OnDpiChanged() {
  ShowPictures();
}

void PushButton::ShowPictures() {
  if (icon_id_ == 0) return;
  const HICON icon = form_->Icon(icon_id_, 32);
  SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  if (pressed_icon_id_ == 0) return;
  // In the order of the push button's drawing states, PBS_NORMAL to PBS_STYLUSHOT.
  const HICON pressed = form_->Icon(pressed_icon_id_, 32);
  const HICON by_state[] = {icon, icon, pressed, icon, icon, icon};
  const int size = form_->Scale(32);
  UniqueImageList pictures(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 6, 0));
  for (const HICON picture : by_state) ImageList_AddIcon(pictures.get(), picture);
  BUTTON_IMAGELIST list{};
  list.himl = pictures.get();
  list.uAlign = BUTTON_IMAGELIST_ALIGN_CENTER;
  SendMessageW(hwnd_, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
  // The button does not destroy a list it was given; the one it showed before goes now.
  state_pictures_ = std::move(pictures);
}

}  // namespace krumel
