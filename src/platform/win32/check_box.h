#pragma once

#include <functional>
#include <string>

#include "platform/win32/control.h"

namespace krumel {

struct CheckBoxArgs {
  std::string caption{};
  Rect96 rect{};
  const Frame* frame = nullptr;
  bool checked = false;  // the state it is created with; runs no handler
  std::function<void()> on_click{};
  FontSpec font = kSansSerif8;
};

// A check box with two states.
class CheckBox : public Control {
 public:
  bool Create(Form& form, CheckBoxArgs args);
  bool Value() const;
  // Sets the state from code. Runs the click handler exactly as a user's click does, and only
  // when the state changes.
  void SetValue(bool checked);

  std::function<void()> on_click;

 private:
  void OnCommand(UINT code) override;
};

}  // namespace krumel
