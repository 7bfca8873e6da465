#pragma once

#include "monitor/log.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"

namespace krumel {

// The log viewer `Form3`: the log file's text as it was when the viewer opened, with the caret at
// its end. What the user types into it is thrown away when it closes.
class Form3 final : public Form {
 public:
  explicit Form3(Log& log);

  TextField Text1;
  PushButton Command1;

 private:
  void Form_Load() override;

  Log& log_;
};

}  // namespace krumel
