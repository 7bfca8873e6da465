/*
 * Converts text and title to UTF-16 for MessageBoxW; an empty title becomes kProgramTitle, and a
 * null owner gives an ownerless box.
 */
#include "platform/win32/message_box.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace krumel {

int ShowMessage(std::string_view text, unsigned style, std::string_view title, const Form* owner) {
  const HWND owner_window = owner != nullptr ? owner->hwnd() : nullptr;
  return MessageBoxW(owner_window, ToWide(text).c_str(),
                     ToWide(title.empty() ? kProgramTitle : title).c_str(), style);
}

}  // namespace krumel
