/*
 * Label and Picture wrap STATIC windows: Label picks its alignment style, takes clicks through
 * SS_NOTIFY only when it has a handler, and answers the form's colour and cursor queries; Picture
 * shows one icon that the form supplies.
 */
#include "platform/win32/label.h"

#include "platform/win32/window.h"

namespace krumel {

bool Label::Create(Form& form, LabelArgs args) {
  DWORD style = WS_GROUP;
  switch (args.align) {
    case TextAlign::kLeft:
      // The word-wrap choice applies only to left alignment; centred and right-aligned static text
      // always wraps.
      style |= args.word_wrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
      break;
    case TextAlign::kCenter:
      style |= SS_CENTER;
      break;
    case TextAlign::kRight:
      style |= SS_RIGHT;
      break;
  }
  // Without SS_NOTIFY no STN_CLICKED arrives, so on_click only runs for labels created with a
  // handler.
  if (args.on_click) style |= SS_NOTIFY;
  if (!CreateIn(form, {.class_name = L"STATIC",
                       .style = style,
                       .rect = args.rect,
                       .frame = args.frame,
                       .text = args.caption,
                       .font = args.font})) {
    return false;
  }
  color_ = args.color;
  on_click = std::move(args.on_click);
  return true;
}

void Label::OnCommand(UINT code) {
  if (code == STN_CLICKED && on_click) on_click();
}

HBRUSH Label::OnColor(HDC dc) {
  if (!color_) return nullptr;
  SetTextColor(dc, *color_);
  // Transparent mode lets the button-face brush returned below paint behind the coloured text.
  SetBkMode(dc, TRANSPARENT);
  return GetSysColorBrush(COLOR_BTNFACE);
}

HCURSOR Label::Cursor() const {
  return on_click ? LoadCursorW(nullptr, IDC_HAND) : nullptr;
}

bool Picture::Create(Form& form, PictureArgs args) {
  if (!CreateIn(form, {.class_name = L"STATIC",
                       .style = SS_ICON | SS_REALSIZECONTROL,
                       .rect = args.rect,
                       .frame = args.frame})) {
    return false;
  }
  if (args.icon_id != 0) {
    SendMessageW(hwnd_, STM_SETICON,
                 reinterpret_cast<WPARAM>(form.Icon(args.icon_id, args.icon_size)), 0);
  }
  return true;
}

}  // namespace krumel
