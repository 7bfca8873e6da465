/*
 * Builds the log viewer's fixed-size form. Loading it adds a scrolling multi-line text field and a
 * close button, fills the field from the log file, then queues a Ctrl+End keystroke.
 */
#include "monitor/win32/log_viewer.h"

#include <utility>

#include "platform/win32/key_strokes.h"

namespace krumel {

namespace {

FormOptions LogViewerOptions() {
  FormOptions options;
  options.caption = "Cookie's Log";
  options.client_width = 530;
  options.client_height = 308;
  options.border = FormBorder::kFixedSingle;
  return options;
}

}  // namespace

Form3::Form3(Log& log) : Form(LogViewerOptions()), log_(log) {}

void Form3::Form_Load() {
  TextFieldArgs text;
  text.rect = {8, 8, 505, 257};
  text.multi_line = true;
  text.vertical_scroll = true;
  text.horizontal_scroll = true;
  text.back_color = GetSysColor(COLOR_MENU);
  Text1.Create(*this, std::move(text));

  PushButtonArgs close;
  close.caption = "Schliessen";
  close.rect = {208, 272, 105, 25};
  close.on_click = [this] { Unload(); };
  Command1.Create(*this, std::move(close));

  // The log is read only here, so entries written while the viewer is open show only in a viewer
  // opened later.
  Text1.SetText(log_.ReadLogFile());
  // Runs once the viewer is shown and its text field has the focus.
  QueueCtrlEnd();
}

}  // namespace krumel
