#pragma once

#include <windows.h>

#include <string_view>

#include "platform/views.h"

namespace krumel {

class Form;

inline constexpr std::string_view kProgramTitle = "Krumel's";

// A modal message box owned by `owner` (none: no owner). `style` is 0 (OK) or 64 (information
// and OK); the title is the program's title when none is given. Returns the button pressed.
int ShowMessage(std::string_view text, unsigned style = 0, std::string_view title = {},
                const Form* owner = nullptr);

// The message boxes the core asks for, owned by one form.
class FormMessageBoxes final : public MessageBoxes {
 public:
  explicit FormMessageBoxes(const Form* owner = nullptr) : owner_(owner) {}
  void Show(std::string_view text, std::string_view title, unsigned style) override {
    ShowMessage(text, style, title, owner_);
  }

 private:
  const Form* owner_;
};

}  // namespace krumel
