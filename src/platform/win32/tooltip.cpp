/*
 * Keeps one tooltip window per ToolTip and one tool per control, keyed by the control's window
 * handle and its parent. SetText creates the tooltip on first use, then adds the tool or updates
 * its text depending on whether the tooltip already knows it. Text reads the text back into a
 * fixed buffer and converts it to UTF-8.
 */
#include "platform/win32/tooltip.h"

#include <commctrl.h>

#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

TTTOOLINFOW ToolOf(HWND owner, HWND control) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  return tool;
}

}  // namespace

void ToolTip::SetText(HWND owner, HWND control, std::string_view text) {
  if (tooltip_ == nullptr) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tooltip_ == nullptr) return;
    SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  std::wstring wide = ToWide(text);
  TTTOOLINFOW tool = ToolOf(GetParent(control) != nullptr ? GetParent(control) : owner, control);
  // Asked without a text buffer, the tooltip only answers whether it has the tool.
  const bool known =
      SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
  // The query may have written into tool, so it is built afresh before the text is attached.
  tool = ToolOf(GetParent(control) != nullptr ? GetParent(control) : owner, control);
  tool.lpszText = wide.data();
  SendMessageW(tooltip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
               reinterpret_cast<LPARAM>(&tool));
}

std::string ToolTip::Text(HWND control) const {
  if (tooltip_ == nullptr) return {};
  // Should the query fail, the zeroed buffer gives the empty text.
  wchar_t buffer[512] = {};
  TTTOOLINFOW tool = ToolOf(GetParent(control), control);
  tool.lpszText = buffer;
  // TTM_GETTEXTW copies at most 80 characters unless told the buffer size (comctl32 6).
  SendMessageW(tooltip_, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return ToUtf8(buffer);
}

}  // namespace krumel
