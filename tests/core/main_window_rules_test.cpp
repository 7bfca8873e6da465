/*
 * Tests the main window's text and tray rules. The caption changes with the number of cookies, and
 * the deleted counter is shown as stored text after a fixed label. TrayMessageHandler reacts to
 * two tray mouse messages, 515 and 517. It records every message it gets and ignores further ones
 * while the menu is open. It is ready again after the menu closes, even when the menu throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/main_window_rules.h"

namespace krumel {
namespace {

struct CaptionCase {
  std::size_t count;
  std::string caption;
};

class CaptionCount : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionCount, FollowsTheNumberOfCookies) {
  EXPECT_EQ(MainWindowCaption(GetParam().count), GetParam().caption);
}

// Zero gets its own sentence, one is singular and every other count is plural. The spacing after
// the name differs between zero and the rest. Each case's test name is built from its count.
INSTANTIATE_TEST_SUITE_P(
    Counts, CaptionCount,
    ::testing::Values(
        CaptionCase{0, "Krumel's    Gratulation, es sind derzeit keine Cookies vorhanden"},
        CaptionCase{1, "Krumel's      1 Cookie ist derzeit vorhanden"},
        CaptionCase{2, "Krumel's      2 Cookies sind derzeit vorhanden"},
        CaptionCase{12, "Krumel's      12 Cookies sind derzeit vorhanden"},
        CaptionCase{65535, "Krumel's      65535 Cookies sind derzeit vorhanden"}),
    [](const auto& param_info) { return "Count" + std::to_string(param_info.param.count); });

TEST(DeletedCounterText, ShowsTheCounterTextUnchangedAfterTheLabel) {
  EXPECT_EQ(DeletedCounterText("0"), "Bisher gelöschte Cookie's:  0");
  EXPECT_EQ(DeletedCounterText("1234"), "Bisher gelöschte Cookie's:  1234");
  EXPECT_EQ(DeletedCounterText(""), "Bisher gelöschte Cookie's:  ");
  EXPECT_EQ(DeletedCounterText("7 Stück"), "Bisher gelöschte Cookie's:  7 Stück");
}

// Records what the handler asked for; a hook lets a test send messages while the menu is "open".
class RecordingActions final : public TrayMessageHandler::Actions {
 public:
  void ShowMainWindow() override { done.push_back("show"); }
  void PopUpProgramMenu() override {
    done.push_back("menu");
    if (while_menu_open) while_menu_open();
  }
  std::vector<std::string> done;
  std::function<void()> while_menu_open;
};

struct TrayCase {
  std::int32_t message;
  std::vector<std::string> done;
};

class TrayMessage : public ::testing::TestWithParam<TrayCase> {};

TEST_P(TrayMessage, OnlyDoubleClickAndRightButtonUpAct) {
  RecordingActions actions;
  TrayMessageHandler handler(actions);
  handler.pichook_MouseMove(GetParam().message);
  EXPECT_EQ(actions.done, GetParam().done);
  EXPECT_EQ(handler.LastMessage(), GetParam().message);
  EXPECT_FALSE(handler.Busy());
}

// Only the exact values 515 and 517 act. Zero, a negative value and 517 with a high bit set are
// recorded but do nothing.
INSTANTIATE_TEST_SUITE_P(MouseMessages, TrayMessage,
                         ::testing::Values(TrayCase{515, {"show"}}, TrayCase{517, {"menu"}},
                                           TrayCase{512, {}}, TrayCase{513, {}}, TrayCase{514, {}},
                                           TrayCase{516, {}}, TrayCase{518, {}}, TrayCase{0, {}},
                                           TrayCase{-517, {}}, TrayCase{0x10000 + 517, {}}));

// The messages sent during the menu show up in LastMessage but start no second menu and no show.
TEST(TrayMessage, MessagesWhileTheMenuIsOpenAreNotedButIgnored) {
  RecordingActions actions;
  TrayMessageHandler handler(actions);
  std::vector<std::int32_t> noted;
  actions.while_menu_open = [&] {
    EXPECT_TRUE(handler.Busy());
    handler.pichook_MouseMove(517);
    noted.push_back(handler.LastMessage());
    handler.pichook_MouseMove(515);
    noted.push_back(handler.LastMessage());
  };
  handler.pichook_MouseMove(517);

  EXPECT_EQ(actions.done, std::vector<std::string>{"menu"});
  EXPECT_EQ(noted, (std::vector<std::int32_t>{517, 515}));
  EXPECT_FALSE(handler.Busy());

  // Once the menu has closed, the icon reacts again.
  actions.while_menu_open = nullptr;
  handler.pichook_MouseMove(515);
  EXPECT_EQ(actions.done, (std::vector<std::string>{"menu", "show"}));
}

// The menu's exception reaches the caller, yet Busy is cleared, so the next double click works.
TEST(TrayMessage, ACommandThatFailsLeavesTheIconResponsive) {
  RecordingActions actions;
  TrayMessageHandler handler(actions);
  actions.while_menu_open = [] { throw std::runtime_error("command failed"); };
  EXPECT_THROW(handler.pichook_MouseMove(517), std::runtime_error);
  EXPECT_FALSE(handler.Busy());
  handler.pichook_MouseMove(515);
  EXPECT_EQ(actions.done, (std::vector<std::string>{"menu", "show"}));
}

}  // namespace
}  // namespace krumel
