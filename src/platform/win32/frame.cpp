/*
 * Creates the group box and keeps its own rectangle, which controls placed in this frame add to
 * their positions.
 */
#include "platform/win32/frame.h"

namespace krumel {

bool Frame::Create(Form& form, FrameArgs args) {
  rect_ = args.rect;
  return CreateIn(form, {.class_name = L"BUTTON",
                         .style = BS_GROUPBOX | WS_GROUP,
                         .rect = args.rect,
                         .text = args.caption,
                         .font = args.font});
}

}  // namespace krumel
