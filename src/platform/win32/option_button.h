#pragma once

#include <functional>
#include <string>

#include "platform/win32/control.h"

namespace krumel {

struct OptionButtonArgs {
  std::string caption{};
  Rect96 rect{};
  // The option buttons of one frame (or all those directly on the form, with no frame) form one
  // group in which exactly one is selected, whatever the tab order between them.
  const Frame* frame = nullptr;
  bool selected = false;  // the state it is created with; runs no handler
  std::function<void()> on_click{};
  FontSpec font = kSansSerif8;
};

// An option ("radio") button. The wrapper keeps its group itself rather than leaving it to the
// WS_GROUP ranges of the tab order, since a frame's options need not be neighbours in it.
class OptionButton : public Control {
 public:
  bool Create(Form& form, OptionButtonArgs args);
  bool Value() const;
  // Selects this option from code, clears the others of its group and runs the click handler
  // as a user's click does (also when it was selected already).
  void Select();

  std::function<void()> on_click;

 private:
  void OnCommand(UINT code) override;
  void Check();

  const Frame* group_ = nullptr;
};

}  // namespace krumel
