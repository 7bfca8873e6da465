#pragma once

#include <string>

#include "platform/win32/control.h"

namespace krumel {

struct FrameArgs {
  std::string caption{};
  Rect96 rect{};
  FontSpec font = kSansSerif8;
};

// A frame (group box). Controls created with `.frame = &frame` are placed relative to its
// top-left corner; they stay children of the form.
class Frame : public Control {
 public:
  bool Create(Form& form, FrameArgs args);
  const Rect96& rect96() const { return rect_; }

 private:
  Rect96 rect_;
};

}  // namespace krumel
