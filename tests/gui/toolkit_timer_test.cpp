// Window timers: ticks run between handlers, ticks due meanwhile collapse, and switching off or
// unloading stops them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/push_button.h"
#include "platform/win32/window_timer.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::PumpMessages;
using testing::PumpUntil;
using testing::TestForm;

enum class TestTimer { kFast, kOther };

FormOptions Options() {
  return {.caption = "Zeitgeber", .client_width = 200, .client_height = 100};
}

TEST(WindowTimer, TickDueDuringAHandlerRunsAfterItAndMissedTicksCollapse) {
  using Clock = std::chrono::steady_clock;
  constexpr int kIntervalMs = 20;
  WindowTimer timer;
  PushButton busy;
  std::vector<std::string> events;
  bool handler_running = false;
  bool tick_inside_handler = false;
  TestForm form(Options(), [&](TestForm& self) {
    timer.Create(self, TestTimer::kFast,
                 {.interval_ms = kIntervalMs, .enabled = false, .on_tick = [&] {
                    tick_inside_handler |= handler_running;
                    events.push_back("tick");
                  }});
    busy.Create(self, {.caption = "Arbeit", .rect = {0, 0, 80, 25}, .on_click = [&] {
                         handler_running = true;
                         events.push_back("handler start");
                         timer.SetEnabled(true);
                         // Ten intervals pass while this handler runs.
                         std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
                         events.push_back("handler end");
                         handler_running = false;
                       }});
  });
  form.Show();
  PostMessageW(busy.hwnd(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !events.empty() && events.back() == "tick"; }));
  const auto first_tick = Clock::now();
  // Whatever else is queued now: ten uncollapsed ticks would all be waiting.
  PumpMessages();
  timer.SetEnabled(false);
  const auto since_first_tick =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - first_tick).count();
  PumpMessages();

  EXPECT_FALSE(tick_inside_handler);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "handler start");
  EXPECT_EQ(events[1], "handler end");
  // One tick for the ten intervals that passed, then at most one per interval that passed since
  // (however slowly this thread ran meanwhile).
  const auto ticks = static_cast<long long>(events.size() - 2);
  EXPECT_LE(ticks, 2 + since_first_tick / kIntervalMs) << since_first_tick << " ms after the first";
}

TEST(WindowTimer, SwitchedOffOrUnloadedTimerDoesNotTick) {
  WindowTimer fast;
  WindowTimer other;
  int fast_ticks = 0;
  int other_ticks = 0;
  TestForm form(Options(), [&](TestForm& self) {
    fast.Create(self, TestTimer::kFast, {.interval_ms = 10, .on_tick = [&] { ++fast_ticks; }});
    other.Create(self, TestTimer::kOther, {.interval_ms = 10, .on_tick = [&] { ++other_ticks; }});
  });
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return fast_ticks > 0 && other_ticks > 0; }));

  fast.SetEnabled(false);
  const int fast_before = fast_ticks;
  const int other_before = other_ticks;
  ASSERT_TRUE(PumpUntil([&] { return other_ticks >= other_before + 3; }));
  EXPECT_EQ(fast_ticks, fast_before);

  form.Unload();
  const int other_after_unload = other_ticks;
  // A window of the test keeps the thread's queue busy while the unloaded timer would tick.
  TestForm witness(Options());
  WindowTimer witness_timer;
  int witness_ticks = 0;
  witness.on_load = [&](TestForm& self) {
    witness_timer.Create(self, TestTimer::kFast,
                         {.interval_ms = 10, .on_tick = [&] { ++witness_ticks; }});
  };
  witness.Show();
  ASSERT_TRUE(PumpUntil([&] { return witness_ticks >= 3; }));
  EXPECT_EQ(other_ticks, other_after_unload);
}

TEST(WindowTimer, TicksAlsoWhileTheFormIsHidden) {
  WindowTimer timer;
  int ticks = 0;
  TestForm form(Options(), [&](TestForm& self) {
    timer.Create(self, TestTimer::kFast, {.interval_ms = 10, .on_tick = [&] { ++ticks; }});
  });
  form.Show();
  form.Hide();
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
}

TEST(WindowTimer, HandlerMaySwitchItsOwnTimerOff) {
  WindowTimer once;
  int ticks = 0;
  TestForm form(Options(), [&](TestForm& self) {
    once.Create(self, TestTimer::kFast, {.interval_ms = 10, .on_tick = [&] {
                                           ++ticks;
                                           once.SetEnabled(false);
                                         }});
  });
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }));
  // Long enough for several more ticks, had the timer gone on.
  WindowTimer probe;
  int probe_ticks = 0;
  probe.Create(form, TestTimer::kOther, {.interval_ms = 10, .on_tick = [&] { ++probe_ticks; }});
  ASSERT_TRUE(PumpUntil([&] { return probe_ticks >= 5; }));
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(once.IsEnabled());
}

}  // namespace
}  // namespace krumel
