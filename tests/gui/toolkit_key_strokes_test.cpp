// The queued Ctrl+End key stroke, as the log viewer sends it after filling its text.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/key_strokes.h"
#include "platform/win32/text_field.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

TEST(KeyStrokes, CtrlEndMovesTheCaretToTheEndOfTheFocusedText) {
  TextField text;
  testing::TestForm form({.caption = "Cookie's Log", .client_width = 530, .client_height = 308},
                         [&](testing::TestForm& self) {
                           text.Create(self, {.rect = {8, 8, 505, 257},
                                              .multi_line = true,
                                              .vertical_scroll = true,
                                              .horizontal_scroll = true});
                         });
  form.Show();
  std::string log;
  for (int i = 0; i < 200; ++i) log += "Zeile " + std::to_string(i) + "\r\n";
  text.SetText(log);
  text.SetSelection(0, 0);
  ASSERT_TRUE(text.HasFocus());

  QueueCtrlEnd();
  // Queued, not handled yet: the caller goes on before the keys arrive.
  EXPECT_EQ(text.Selection().second, 0);
  const int end = GetWindowTextLengthW(text.hwnd());
  EXPECT_TRUE(testing::PumpUntil([&] { return text.Selection().second == end; }));
  EXPECT_EQ(text.Selection().first, end);
}

}  // namespace
}  // namespace krumel
