/*
 * Wraps a BUTTON window in auto-check-box style: Create makes it and stores the click handler,
 * Value and SetValue read and set its check state, and the form routes BN_CLICKED to OnCommand,
 * which runs that same handler.
 */
#include "platform/win32/check_box.h"

namespace krumel {

bool CheckBox::Create(Form& form, CheckBoxArgs args) {
  if (!CreateIn(form, {.class_name = L"BUTTON",
                       .style = WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX | BS_MULTILINE,
                       .rect = args.rect,
                       .frame = args.frame,
                       .text = args.caption,
                       .font = args.font})) {
    return false;
  }
  on_click = std::move(args.on_click);
  if (args.checked) SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
  return true;
}

bool CheckBox::Value() const {
  return hwnd_ != nullptr && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetValue(bool checked) {
  // Returning when the state already matches keeps the handler from running for a change that did
  // not happen.
  if (hwnd_ == nullptr || checked == Value()) return;
  // BM_SETCHECK notifies nobody, so the handler is called here as a click would.
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (on_click) on_click();
}

void CheckBox::OnCommand(UINT code) {
  if (code == BN_CLICKED && on_click) on_click();
}

}  // namespace krumel
