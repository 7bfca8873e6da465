#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/control.h"
#include "platform/win32/gdi_handles.h"

namespace krumel {

struct TextFieldArgs {
  std::string text{};
  Rect96 rect{};
  const Frame* frame = nullptr;
  bool multi_line = false;
  bool vertical_scroll = false;
  bool horizontal_scroll = false;  // multi-line: lines do not wrap
  bool read_only = false;
  TextAlign align = TextAlign::kLeft;
  std::optional<COLORREF> text_color{};
  std::optional<COLORREF> back_color{};
  FontSpec font = kSansSerif8;
  bool visible = true;  // a hidden field still holds its text
  bool tab_stop = true;
};

// A text field (edit control), one line or several. Text is UTF-8; line ends are CR LF.
class TextField : public Control {
 public:
  bool Create(Form& form, TextFieldArgs args);
  void AppendText(std::string_view text);
  // The selection as character positions (start, end); the caret stands at `end`.
  std::pair<int, int> Selection() const;
  void SetSelection(int start, int end);

 private:
  HBRUSH OnColor(HDC dc) override;

  std::optional<COLORREF> text_color_;
  std::optional<COLORREF> back_color_;
  UniqueBrush back_brush_;
};

}  // namespace krumel
