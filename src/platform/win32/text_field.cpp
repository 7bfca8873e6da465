/*
 * Builds a Win32 edit control from TextFieldArgs, turning each option into window and edit styles,
 * and then serves it: appending at the end, reading and setting the selection, and answering the
 * color query with the field's own text and back colors. Create must succeed before the other
 * calls act, as each checks hwnd_ first. The background brush made in Create is the one OnColor
 * hands back.
 */
#include "platform/win32/text_field.h"

#include "platform/win32/wide_text.h"

namespace krumel {

bool TextField::Create(Form& form, TextFieldArgs args) {
  DWORD style = WS_GROUP;
  if (args.tab_stop) style |= WS_TABSTOP;
  if (args.multi_line) {
    // Enter starts a new line in an editable field instead of going to the dialog manager.
    style |= ES_MULTILINE | ES_WANTRETURN;
    if (!args.horizontal_scroll) style |= ES_AUTOVSCROLL;
  } else {
    style |= ES_AUTOHSCROLL;
  }
  if (args.vertical_scroll) style |= WS_VSCROLL;
  if (args.horizontal_scroll) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  if (args.read_only) style |= ES_READONLY;
  if (args.align == TextAlign::kRight) style |= ES_RIGHT;
  if (args.align == TextAlign::kCenter) style |= ES_CENTER;
  if (!CreateIn(form, {.class_name = L"EDIT",
                       .style = style,
                       .ex_style = WS_EX_CLIENTEDGE,
                       .rect = args.rect,
                       .frame = args.frame,
                       .text = args.text,
                       .font = args.font,
                       .visible = args.visible})) {
    return false;
  }
  // The edit control's own limit (about 32 K characters) would cut a long log short.
  SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  text_color_ = args.text_color;
  back_color_ = args.back_color;
  // A field without a back color holds a null brush, and OnColor never hands it out then.
  back_brush_.Reset(back_color_ ? CreateSolidBrush(*back_color_) : nullptr);
  return true;
}

void TextField::AppendText(std::string_view text) {
  if (hwnd_ == nullptr) return;
  // The caret goes to the end and the empty selection there is replaced, so the text is added
  // without resending the whole content.
  const int end = GetWindowTextLengthW(hwnd_);
  SendMessageW(hwnd_, EM_SETSEL, end, end);
  SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

std::pair<int, int> TextField::Selection() const {
  DWORD start = 0;
  DWORD end = 0;
  if (hwnd_ != nullptr) {
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  }
  return {static_cast<int>(start), static_cast<int>(end)};
}

void TextField::SetSelection(int start, int end) {
  if (hwnd_ != nullptr) SendMessageW(hwnd_, EM_SETSEL, start, end);
}

HBRUSH TextField::OnColor(HDC dc) {
  // With neither color set, no colors are put on the device context and null is returned.
  if (!text_color_ && !back_color_) return nullptr;
  SetTextColor(dc, text_color_.value_or(GetSysColor(COLOR_WINDOWTEXT)));
  if (back_color_) {
    SetBkColor(dc, *back_color_);
    return back_brush_.get();
  }
  // A read-only field asks with WM_CTLCOLORSTATIC; it keeps its window background.
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace krumel
