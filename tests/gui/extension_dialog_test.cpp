/*
 * Tests the browser-extension dialog through its real controls: its window style, size and
 * centring, the label naming connected browsers, the install instructions with an "&" in the
 * folder path, and its two buttons. The fixture builds one ExtensionDialog on first use, with a
 * program folder containing "&" and an open_folder callback that records each folder it is asked
 * to open. Later Open calls reuse that object and only pass it a new list of connected browsers.
 * Text and rectangles are read back with the helpers from dialog_test_support.h.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "settings/win32/extension_dialog.h"

namespace krumel::dialog_tests {
namespace {

// The "&" checks that a path shown in a label is not turned into a mnemonic underline.
constexpr const char* kFolder = "C:\\Programme\\A & B";

class ExtensionDialogTest : public ::testing::Test {
 protected:
  void Open(std::vector<std::string> connected) {
    // Built once; a second Open shows the same object again, even after Close has unloaded it.
    if (!dialog) {
      dialog = std::make_unique<ExtensionDialog>(ExtensionDialogServices{
          .program_folder = kFolder,
          .open_folder = [this](const std::string& folder) { opened.push_back(folder); }});
    }
    dialog->ShowConnected(std::move(connected));
  }

  // Every folder the dialog asked to open, in order.
  std::vector<std::string> opened;
  std::unique_ptr<ExtensionDialog> dialog;
};

TEST_F(ExtensionDialogTest, SmallModelessDialogInTheStyleOfTheOthers) {
  Open({});
  const HWND window = dialog->hwnd();
  EXPECT_EQ(TextOf(window), "Browser-Erweiterung");
  // Neither minimise nor maximise box and no resizing frame.
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            0);
  EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  // The dialog has an owner window.
  EXPECT_NE(GetWindow(window, GW_OWNER), nullptr);
  // Client size in 96-DPI pixels, which the check scales by the form's DPI.
  ExpectClientSize(*dialog, 449, 353);
  ExpectCentredOnWorkArea(*dialog);
  EXPECT_NE(SendMessageW(dialog->picIcon.hwnd(), STM_GETICON, 0, 0), 0);
  // Every text fits inside the dialog.
  RECT client;
  GetClientRect(window, &client);
  const Control* const controls[] = {&dialog->lblConnected,  &dialog->lblPurpose,
                                     &dialog->fraChromium,   &dialog->fraFirefox,
                                     &dialog->cmdOpenFolder, &dialog->cmdClose};
  // Only the right and bottom edges are checked against the client area.
  for (const Control* control : controls) {
    const RECT rect = RectInParent(control->hwnd());
    EXPECT_LE(rect.right, client.right);
    EXPECT_LE(rect.bottom, client.bottom);
  }
  EXPECT_EQ(TextOf(dialog->cmdOpenFolder.hwnd()), "&Ordner öffnen");
  EXPECT_EQ(TextOf(dialog->cmdClose.hwnd()), "Schließen");
}

TEST_F(ExtensionDialogTest, SaysWhichBrowsersAreConnectedAndFollowsAChange) {
  Open({});
  EXPECT_EQ(TextOf(dialog->lblConnected.hwnd()), "Kein Browser verbunden");
  const HWND window = dialog->hwnd();

  // The open dialog keeps its window and rewrites the label in place; names are joined with ", ".
  Open({"Chrome", "Firefox"});
  EXPECT_EQ(dialog->hwnd(), window);
  EXPECT_EQ(TextOf(dialog->lblConnected.hwnd()), "Verbunden: Chrome, Firefox");

  Click(dialog->cmdClose);
  ASSERT_FALSE(dialog->IsLoaded());
  // Opening after the dialog has unloaded shows it again, and a name containing ": " appears as
  // given.
  Open({"Edge: Profile 1"});
  EXPECT_EQ(TextOf(dialog->lblConnected.hwnd()), "Verbunden: Edge: Profile 1");
}

TEST_F(ExtensionDialogTest, TellsHowToAddTheExtensionToEachFamily) {
  Open({});
  // A "&" of the path is shown as such, not as the next letter's underline.
  const std::string chromium = TextOf(dialog->lblChromium.hwnd());
  EXPECT_NE(chromium.find("Entwicklermodus"), std::string::npos) << chromium;
  EXPECT_NE(chromium.find("\u201EEntpackte Erweiterung laden\u201C"), std::string::npos);
  // In the label's text the "&" is doubled, which is how a static control shows one literal
  // ampersand.
  EXPECT_NE(chromium.find("C:\\Programme\\A && B\\Browser-Erweiterung"), std::string::npos);
  const std::string firefox = TextOf(dialog->lblFirefox.hwnd());
  EXPECT_NE(firefox.find("C:\\Programme\\A && B\\Krumel-Firefox.xpi"), std::string::npos)
      << firefox;
  EXPECT_NE(firefox.find("signierte Kopie"), std::string::npos);
  EXPECT_NE(TextOf(dialog->fraChromium.hwnd()).find("Chrome"), std::string::npos);
  EXPECT_EQ(TextOf(dialog->fraFirefox.hwnd()), "Firefox");
}

TEST_F(ExtensionDialogTest, ButtonOpensTheExtensionsFolderAndCloseUnloads) {
  Open({});
  Click(dialog->cmdOpenFolder);
  // The callback gets the folder with a single "&", since it is a path and not label text.
  EXPECT_EQ(opened, (std::vector<std::string>{"C:\\Programme\\A & B\\Browser-Erweiterung"}));
  // Opening the folder leaves the dialog open.
  EXPECT_TRUE(dialog->IsLoaded());

  // Escape as the user presses it in the dialog.
  SendMessageW(dialog->hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(dialog->IsLoaded());
}

}  // namespace
}  // namespace krumel::dialog_tests
