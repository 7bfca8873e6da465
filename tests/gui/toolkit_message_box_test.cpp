// Message boxes: owner, text, style and the program's title when none is given.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/message_box.h"
#include "platform/win32/window_timer.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::MessageBoxAnswerer;
using testing::TestForm;

// Owner form for the tests. Its caption differs from the title the boxes are expected to get.
FormOptions Options() {
  return {.caption = "Besitzer", .client_width = 200, .client_height = 100};
}

// Exact match only; a text that differs in one character or line break is not found.
bool Contains(const std::vector<std::wstring>& texts, const std::wstring& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(MessageBoxes, TitleIsTheProgramsTitleWhenNoneIsGiven) {
  TestForm form(Options());
  form.Show();
  // Must exist before ShowMessage: from a second thread it watches this thread and presses OK
  // while ShowMessage blocks here.
  MessageBoxAnswerer answer(GetCurrentThreadId());
  // Style 0 with an empty title and the form as owner; the title is expected to be the program's
  // title.
  EXPECT_EQ(ShowMessage("Keine Cookie-Datei gewählt", 0, {}, &form), IDOK);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(answer.Seen().title, L"Krumel's");
  EXPECT_TRUE(Contains(answer.Seen().texts, L"Keine Cookie-Datei gewählt"));
  EXPECT_EQ(answer.Seen().owner, form.hwnd());
  EXPECT_FALSE(answer.Seen().has_icon);  // style 0: OK only
}

TEST(MessageBoxes, GivenTitleAndInformationStyle) {
  MessageBoxAnswerer answer(GetCurrentThreadId());
  // No owner is passed, so the box has none. Style 64 is expected to show an icon.
  EXPECT_EQ(ShowMessage("Die Log-Datei wurde gelöscht.", 64, "Cookie's Log"), IDOK);
  ASSERT_TRUE(answer.Answered());
  EXPECT_EQ(answer.Seen().title, L"Cookie's Log");
  EXPECT_TRUE(answer.Seen().has_icon);
  EXPECT_EQ(answer.Seen().owner, nullptr);
}

// Lets the plain callback, which cannot capture, read the test's local counter. It points there
// only while that test runs.
int* ticks_seen = nullptr;

// Answers the message box only once the form's timer has ticked inside the box's own loop.
void CALLBACK AnswerAfterThreeTicks(HWND, UINT, UINT_PTR id, DWORD) {
  // Until the form's timer has ticked three times, the callback returns and fires again 20 ms
  // later.
  if (*ticks_seen < 3) return;
  KillTimer(nullptr, id);
  // Finds the box by its window class and the program's title, and posts IDOK to close it.
  if (HWND box = FindWindowW(L"#32770", L"Krumel's")) PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(MessageBoxes, TimerTicksAreHandledWhileItIsOpen) {
  enum class Id { kTick };
  WindowTimer timer;
  int ticks = 0;
  TestForm form(Options(), [&](TestForm& self) {
    timer.Create(self, Id::kTick, {.interval_ms = 10, .on_tick = [&] { ++ticks; }});
  });
  form.Show();
  // Ticks counted during Show are discarded, so only ticks handled while the box is open count.
  ticks = 0;
  ticks_seen = &ticks;
  SetTimer(nullptr, 0, 20, &AnswerAfterThreeTicks);
  ShowMessage("Warten", 0, {}, &form);
  // At least three ticks means the box's own loop dispatched the form's timer while ShowMessage
  // waited.
  EXPECT_GE(ticks, 3);
}

}  // namespace
}  // namespace krumel
