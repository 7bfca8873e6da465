// The start-up dialog through its real controls, with a stand-in for the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/first_run_dialog.h"
#include "app/program.h"
#include "first_run_test_support.h"
#include "platform/win32/dpi.h"
#include "settings/win32/registry_store.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::Click;
using testing::kDefaults;
using testing::StoredValues;
using testing::TestForm;

// Each test starts with the application key deleted, so the store is empty unless the test writes
// to it.
class FirstRunDialog : public ::testing::Test {
 protected:
  void SetUp() override { testing::DeleteApplicationKey(); }

  // Created on first use, so a test can store settings before the dialog is built and shown.
  frmFirstRun& Dialog() {
    if (!dialog_) {
      dialog_ = std::make_unique<frmFirstRun>(
          FirstRunServices{.store = store_,
                           .show_main_window = [this] { main_window_.Show(); },
                           .open_terms = [this] { ++terms_opened_; },
                           .end_program = [this] { ++end_requests_; }});
    }
    return *dialog_;
  }

  RegistryStore store_;
  TestForm main_window_{{.caption = "Krumel's", .client_width = 742, .client_height = 280}};
  int terms_opened_ = 0;
  int end_requests_ = 0;
  std::unique_ptr<frmFirstRun> dialog_;
};

// Compared character for character: a first line of one space, CRLF line breaks and a CRLF after
// the last line.
const std::string kSummary =
    " \r\n"
    "Krumel's wurde mit Internet-Explorer 5.0 und aufwärts getestet.\r\n"
    "Ein Zusammenspiel mit Netscape oder anderen Internet Browsern ist NICHT gewährleistet.\r\n"
    "Vor jeder Installation sind die Lizenz-Bedingungen unbedingt zu lesen und zu akzeptieren\r\n";

TEST_F(FirstRunDialog, FirstStartShowsTheTermsRefusingAndTheFocusInTheText) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  ASSERT_TRUE(dialog.IsVisible());
  EXPECT_EQ(testing::WindowText(dialog.hwnd()), L"Krumel's SETUP");
  EXPECT_EQ(dialog.Text1.Text(), kSummary);
  EXPECT_TRUE(dialog.Text1.HasFocus());
  // The refusing option starts selected, so "Weiter" (Command1) starts disabled.
  EXPECT_TRUE(dialog.Option2.Value());
  EXPECT_FALSE(dialog.Option1.Value());
  EXPECT_FALSE(dialog.Command1.IsEnabled());
  EXPECT_TRUE(dialog.Command2.IsEnabled());
  EXPECT_TRUE(dialog.Command3.IsEnabled());
  EXPECT_FALSE(main_window_.IsLoaded());
  EXPECT_TRUE(StoredValues().empty());  // reading "first" creates nothing
}

TEST_F(FirstRunDialog, WindowAndControlsAreLaidOutAt96Dpi) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  // Turns a 96-DPI pixel count into the dialog's own DPI.
  const auto scale = [&](int pixels) { return dialog.Scale(pixels); };
  RECT client;
  GetClientRect(dialog.hwnd(), &client);
  EXPECT_EQ(client.right, scale(634));
  EXPECT_EQ(client.bottom, scale(330));
  const auto style = GetWindowLongW(dialog.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_NE(SendMessageW(dialog.hwnd(), WM_GETICON, ICON_BIG, 0), 0);

  struct Expected {
    const Control& control;
    const char* caption;
    RECT rect;  // left, top, right, bottom in the form's client area at 96 DPI
  };
  // Each rectangle is written as left, top, left plus width, top plus height; Text1, for example,
  // spans 8 to 625 across and 16 to 209 down.
  const Expected table[] = {
      {dialog.Text1, nullptr, {8, 16, 8 + 617, 16 + 193}},
      {dialog.Frame1, "Lizenz-Bedingungen", {8, 216, 8 + 409, 216 + 65}},
      {dialog.Option1,
       "Ja, ich habe die Lizenz-Bedingungen gelesen und bin damit einverstanden",
       {16, 232, 16 + 393, 232 + 25}},
      {dialog.Option2,
       "Nein, ich bin nicht mit den Lizenz-Bedingungen einverstanden",
       {16, 256, 16 + 369, 256 + 17}},
      {dialog.Command3, "Lizenz - Bedingungen lesen", {432, 240, 432 + 177, 240 + 25}},
      {dialog.Command2, "Abbrechen", {184, 296, 184 + 121, 296 + 25}},
      {dialog.Command1, "Weiter", {344, 296, 344 + 137, 296 + 25}},
  };
  for (const Expected& expected : table) {
    // Text1 has no caption to trace by, so its name is used; its text is checked against kSummary
    // in another test.
    SCOPED_TRACE(expected.caption != nullptr ? expected.caption : "Text1");
    const RECT rect = testing::ChildRect(expected.control.hwnd());
    EXPECT_EQ(rect.left, scale(expected.rect.left));
    EXPECT_EQ(rect.top, scale(expected.rect.top));
    EXPECT_EQ(rect.right, scale(expected.rect.right));
    EXPECT_EQ(rect.bottom, scale(expected.rect.bottom));
    if (expected.caption != nullptr) {
      EXPECT_EQ(expected.control.Text(), expected.caption);
    }
  }
}

TEST_F(FirstRunDialog, TextIsAnEditableMultiLineFieldInMsSansSerif975) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  const auto style = GetWindowLongW(dialog.Text1.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_FALSE(style & ES_READONLY);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog.Text1.hwnd(), WM_GETFONT, 0, 0)),
             sizeof font, &font);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Sans Serif");
  // 9.75 points as a negative character height in pixels: at 96 DPI, 975 × 96 / 7200 = 13, so
  // lfHeight is -13.
  EXPECT_EQ(font.lfHeight, -MulDiv(975, static_cast<int>(dialog.Dpi()), 7200));
}

TEST_F(FirstRunDialog, TabOrderFollowsTheTable) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  const auto order = [&] {
    std::vector<HWND> stops{dialog.Text1.hwnd()};
    // Walks the tab stops from Text1 until they come back to it; the cap of 10 ends the walk if
    // they never do.
    for (HWND next = GetNextDlgTabItem(dialog.hwnd(), stops.back(), FALSE);
         next != stops.front() && stops.size() < 10;
         next = GetNextDlgTabItem(dialog.hwnd(), next, FALSE)) {
      stops.push_back(next);
    }
    return stops;
  };
  // "Weiter" is disabled and so skipped; the group is entered at its selected option.
  EXPECT_EQ(order(), (std::vector<HWND>{dialog.Text1.hwnd(), dialog.Option2.hwnd(),
                                        dialog.Command2.hwnd(), dialog.Command3.hwnd()}));
  // Once agreeing is selected, "Weiter" is enabled and its tab stop comes before the option group,
  // which is now entered at Option1.
  Click(dialog.Option1.hwnd());
  EXPECT_EQ(order(),
            (std::vector<HWND>{dialog.Text1.hwnd(), dialog.Command1.hwnd(), dialog.Option1.hwnd(),
                               dialog.Command2.hwnd(), dialog.Command3.hwnd()}));
}

TEST_F(FirstRunDialog, OptionsSwitchWeiter) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  struct Step {
    OptionButton& option;
    bool weiter_enabled;
  };
  // Clicking Option1 again while it is selected must keep it selected and "Weiter" enabled.
  const Step steps[] = {{dialog.Option1, true},
                        {dialog.Option2, false},
                        {dialog.Option1, true},
                        {dialog.Option1, true}};
  for (const Step& step : steps) {
    Click(step.option.hwnd());
    EXPECT_TRUE(step.option.Value());
    // Exactly one of the two options is selected after each click.
    EXPECT_NE(dialog.Option1.Value(), dialog.Option2.Value());
    EXPECT_EQ(dialog.Command1.IsEnabled(), step.weiter_enabled);
  }
  // Changing the options writes nothing to the store.
  EXPECT_TRUE(StoredValues().empty());
}

TEST_F(FirstRunDialog, EnterAndEscDoNothing) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  Click(dialog.Option1.hwnd());
  // Return and Escape are pressed with the focus on an option and again on the terms button.
  for (const HWND focus : {dialog.Option1.hwnd(), dialog.Command3.hwnd()}) {
    testing::PressKey(dialog.hwnd(), focus, VK_RETURN);
    testing::PressKey(dialog.hwnd(), focus, VK_ESCAPE);
  }
  EXPECT_TRUE(dialog.IsVisible());
  EXPECT_EQ(end_requests_, 0);
  EXPECT_FALSE(main_window_.IsLoaded());
  EXPECT_TRUE(StoredValues().empty());
}

TEST_F(FirstRunDialog, WeiterWritesTheEightDefaultsUnloadsAndOpensTheMainWindow) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  Click(dialog.Option1.hwnd());
  Click(dialog.Command1.hwnd());
  // Agreeing and pressing "Weiter" leaves the store equal to kDefaults exactly.
  EXPECT_EQ(StoredValues(), kDefaults);
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_TRUE(main_window_.IsVisible());
  EXPECT_EQ(main_window_.loads, 1);
  // Only the main window is still a live form.
  EXPECT_EQ(Form::LiveCount(), 1u);
  EXPECT_EQ(end_requests_, 0);
}

TEST_F(FirstRunDialog, WeiterWhileDisabledDoesNothing) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  Click(dialog.Command1.hwnd());
  EXPECT_TRUE(dialog.IsVisible());
  EXPECT_FALSE(main_window_.IsLoaded());
  EXPECT_TRUE(StoredValues().empty());
}

TEST_F(FirstRunDialog, AnyOtherFirstShowsTheSetupAndWeiterWritesAllDefaultsAnew) {
  // None of these values counts as a completed setup; the test near the end shows the value "1"
  // skipping the dialog. Each round first writes other settings, and after "Weiter" the store must
  // still equal kDefaults, so none of them survives.
  for (const char* first : {"", "0", " 1", "01", "ja"}) {
    SCOPED_TRACE(first);
    testing::DeleteApplicationKey();
    store_.SaveSetting("Startup", "first", first);
    store_.SaveSetting("Startup", "Counter", "12");
    store_.SaveSetting("Cookies", "Items", "7");
    store_.SaveSetting("Startup", "Beep", "0");
    // A fresh dialog for each round instead of the fixture's single one.
    frmFirstRun dialog(FirstRunServices{.store = store_,
                                        .show_main_window = [this] { main_window_.Show(); },
                                        .open_terms = [] {},
                                        .end_program = [] {}});
    dialog.Show();
    ASSERT_TRUE(dialog.IsVisible());
    EXPECT_FALSE(main_window_.IsLoaded());
    Click(dialog.Option1.hwnd());
    Click(dialog.Command1.hwnd());
    EXPECT_EQ(StoredValues(), kDefaults);
    // Unloaded so the next round can check again that the dialog alone does not show the main
    // window.
    main_window_.Unload();
  }
}

TEST_F(FirstRunDialog, AbbrechenEndsTheProgramWritingNothing) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  Click(dialog.Option1.hwnd());
  // Cancelling asks to end the program once and leaves the application key absent, not just empty.
  Click(dialog.Command2.hwnd());
  EXPECT_EQ(end_requests_, 1);
  EXPECT_FALSE(testing::ApplicationKeyExists());
  EXPECT_FALSE(main_window_.IsLoaded());
}

TEST_F(FirstRunDialog, AbbrechenEndsTheProcessAtOnce) {
  // Runs in a child process: the real EndProgram must exit with code 0 before the fputs is
  // reached, so stderr must stay empty.
  EXPECT_EXIT(
      {
        frmFirstRun dialog(FirstRunServices{.store = store_,
                                            .show_main_window = [] {},
                                            .open_terms = [] {},
                                            .end_program = [] { EndProgram(); }});
        dialog.Show();
        Click(dialog.Option1.hwnd());
        Click(dialog.Command2.hwnd());
        fputs("still running\n", stderr);
      },
      ::testing::ExitedWithCode(0), "^$");
  // The child's cancelling must not have created the key either.
  EXPECT_FALSE(testing::ApplicationKeyExists());
}

TEST_F(FirstRunDialog, CloseBoxUnloadsWritingNothingAndNoWindowIsLeft) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  Click(dialog.Option1.hwnd());
  // The close box as the system sends it, not a click on "Abbrechen".
  SendMessageW(dialog.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(dialog.IsLoaded());
  // No forms are left: neither the dialog nor the main window.
  EXPECT_EQ(Form::LiveCount(), 0u);
  EXPECT_EQ(RunMessageLoop(), 0);  // nothing left to run
  EXPECT_EQ(end_requests_, 0);
  EXPECT_FALSE(main_window_.IsLoaded());
  EXPECT_FALSE(testing::ApplicationKeyExists());
}

// With "first" already "1", showing the dialog goes straight to the main window.
TEST_F(FirstRunDialog, CompletedSetupGoesStraightToTheMainWindowWithoutShowingTheDialog) {
  store_.SaveSetting("Startup", "first", "1");
  // Records the captions of windows shown while it exists; only the main window's caption may
  // appear.
  testing::ShownWindows shown;
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_TRUE(main_window_.IsVisible());
  EXPECT_EQ(shown.Captions(), std::vector<std::wstring>{L"Krumel's"});
  EXPECT_EQ(Form::LiveCount(), 1u);
  // Besides the "first" value stored beforehand, only the "Startup\\" entry with an empty value is
  // there, so showing the main window wrote nothing else.
  EXPECT_EQ(StoredValues(),
            (std::map<std::string, std::string>{{"Startup\\", ""}, {"Startup\\first", "1"}}));
}

// The terms open on every click, before and after agreeing, and the selection and "Weiter" stay as
// they were.
TEST_F(FirstRunDialog, LizenzButtonOpensTheTermsEachTimeAndChangesNothing) {
  frmFirstRun& dialog = Dialog();
  dialog.Show();
  Click(dialog.Command3.hwnd());
  Click(dialog.Option1.hwnd());
  Click(dialog.Command3.hwnd());
  EXPECT_EQ(terms_opened_, 2);
  EXPECT_TRUE(dialog.IsVisible());
  EXPECT_TRUE(dialog.Option1.Value());
  EXPECT_TRUE(dialog.Command1.IsEnabled());
  EXPECT_TRUE(StoredValues().empty());
}

}  // namespace
}  // namespace krumel
