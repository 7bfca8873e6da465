#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace krumel {

// The tooltip control of one form: one tool per control, which the tooltip finds by subclassing
// the control (TTF_SUBCLASS | TTF_IDISHWND). Created with the first tool; destroyed with the
// form's window, which owns it.
class ToolTip {
 public:
  void SetText(HWND owner, HWND control, std::string_view text);
  std::string Text(HWND control) const;
  HWND hwnd() const { return tooltip_; }
  // The owner's window is gone, and the tooltip with it.
  void Detach() { tooltip_ = nullptr; }

 private:
  HWND tooltip_ = nullptr;
};

}  // namespace krumel
