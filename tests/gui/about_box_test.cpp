/*
 * Tests the About box, frmAbout, as a real window. It covers the box's styles and size, the place,
 * text and font of each control, its links, the keys and button that close it, and the System Info
 * button. The box is built with AboutServices callbacks that record each navigation and each
 * program start; a start may also be made for real. MachineValue clears one value below
 * HKEY_LOCAL_MACHINE for the length of a test and then puts it back. This lets the System Info
 * cases set the tool's path and location, then see which file the box tries to start and whether
 * it reports that the tool is unavailable.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/win32/process_start.h"
#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "settings/about_rules.h"
#include "settings/win32/about_box.h"
#include "win32/scratch_folder.h"

namespace krumel::dialog_tests {
namespace {

// One value below HKEY_LOCAL_MACHINE that a test sets or removes; put back as it was at the end.
class MachineValue {
 public:
  // Records whether the key exists and, if the value is there, its type and bytes. Then it removes
  // the value, so every test starts without it.
  MachineValue(std::wstring key, std::wstring name) : key_(std::move(key)), name_(std::move(name)) {
    RegistryKey opened;
    key_existed_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_QUERY_VALUE,
                                 opened.receive()) == ERROR_SUCCESS;
    if (key_existed_) {
      // The first query, without a buffer, only gets the size; the second fills a buffer of
      // exactly that size.
      DWORD size = 0;
      if (RegQueryValueExW(opened.get(), name_.c_str(), nullptr, &type_, nullptr, &size) ==
          ERROR_SUCCESS) {
        saved_.emplace(size, BYTE{0});
        RegQueryValueExW(opened.get(), name_.c_str(), nullptr, &type_, saved_->data(), &size);
      }
    }
    Remove();
  }
  ~MachineValue() {
    // Saved bytes are written back with their type. A key that did not exist before is removed
    // with everything below it. Otherwise only the value a test may have added is removed.
    if (saved_) {
      Put(type_, saved_->data(), static_cast<DWORD>(saved_->size()));
    } else if (!key_existed_) {
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_.c_str());
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str());
    } else {
      Remove();
    }
  }
  MachineValue(const MachineValue&) = delete;
  MachineValue& operator=(const MachineValue&) = delete;

  // Creates the key when needed, so a test can set a value below a key that was absent.
  bool Put(DWORD type, const void* data, DWORD size) const {
    RegistryKey created;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, created.receive(), nullptr) != ERROR_SUCCESS) {
      return false;
    }
    return RegSetValueExW(created.get(), name_.c_str(), 0, type, static_cast<const BYTE*>(data),
                          size) == ERROR_SUCCESS;
  }
  bool PutText(const std::wstring& text) const {
    // The size counts the terminating NUL as well, as string values are stored.
    return Put(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

 private:
  void Remove() const {
    RegistryKey opened;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_SET_VALUE, opened.receive()) ==
        ERROR_SUCCESS) {
      RegDeleteValueW(opened.get(), name_.c_str());
    }
  }

  std::wstring key_;
  std::wstring name_;
  bool key_existed_ = false;
  DWORD type_ = REG_NONE;
  // Empty when there was nothing to restore. A value of zero length still has a saved vector, so
  // it is put back as a value without data.
  std::optional<std::vector<BYTE>> saved_;
};

// Asks the control for its font with WM_GETFONT and reads that font's description for the checks.
LOGFONTW FontOf(const Control& control) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(control.hwnd(), WM_GETFONT, 0, 0));
  GetObjectW(handle, sizeof font, &font);
  return font;
}

class AboutBoxTest : public ::testing::Test {
 protected:
  // With real_start false, start_program only records the path and reports success, so no process
  // starts.
  void Open(bool real_start = true) {
    box = std::make_unique<frmAbout>(AboutServices{
        .navigate = [this](const std::string& target) { navigated.push_back(target); },
        .start_program =
            [this, real_start](const std::string& path) {
              attempts.push_back(path);
              return real_start ? StartProgram(path, "", WindowMode::kNormal) : true;
            },
    });
    box->Show();
  }

  // Presses a key on the focused control and runs the messages as the program's loop does,
  // with dialog keys, until the box is gone or the time is up.
  void PressKey(WPARAM key) {
    // Posted, not sent, so the keys pass through the loop below and through dialog key handling,
    // just as in the program's own loop.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    MSG message;
    // Stops as soon as the box unloads, once five seconds are up, or when no message is waiting.
    while (box->IsLoaded() && std::chrono::steady_clock::now() < end &&
           PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Dialog keys go to the top-level window of the message's target, so a key on a button
      // reaches the box.
      const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
      if (root != nullptr && IsDialogMessageW(root, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Declared before the box, so they are restored only after the box has been destroyed.
  MachineValue msinfo_path{L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH"};
  MachineValue tools_location{L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO"};
  testing::ScratchFolder tools;
  std::vector<std::string> navigated;
  std::vector<std::string> attempts;
  std::unique_ptr<frmAbout> box;
};

TEST_F(AboutBoxTest, WindowControlsTextsAndPositions) {
  Open();
  const HWND window = box->hwnd();
  EXPECT_EQ(TextOf(window), "About Krumel's");
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            0);
  const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  EXPECT_NE(ex_style & WS_EX_DLGMODALFRAME, 0);
  // No taskbar button: owned by another window and not asking for one.
  EXPECT_EQ(ex_style & WS_EX_APPWINDOW, 0);
  EXPECT_NE(GetWindow(window, GW_OWNER), nullptr);
  ExpectClientSize(*box, 419, 275);
  ExpectCentredOnWorkArea(*box);

  // The disclaimer's expected text is read from the control itself, so only its place is compared
  // here; the check after the loop makes sure that text is not empty.
  const Placed expected[] = {
      {box->picIcon, "", 16, 16, 32, 32},
      {box->lblTitle, "Krumel's ", 70, 16, 259, 32},
      {box->Frame1, "Krumel's  Ver. 1.1.0", 16, 56, 393, 97},
      {box->lblDescription, "", 24, 80, 371, 62},
      {box->Label5, "Krumel's  für Win9x, Me, NT4, 2000 and XP", 16, 160, 281, 17},
      {box->lblDisclaimer, TextOf(box->lblDisclaimer.hwnd()), 16, 176, 250, 23},
      {box->lblLicenseTo, "", 16, 192, 305, 17},
      {box->Label4, "E-mail an Autor:", 16, 224, 89, 17},
      {box->Label2, std::string(kContactAddress), 96, 224, 129, 17},
      {box->Label6, "Updates hier: ", 16, 248, 73, 17},
      {box->Label7, std::string(kHomePage), 96, 248, 137, 17},
      {box->cmdOK, "OK", 328, 216, 84, 23},
      {box->cmdSysInfo, "&System Info...", 328, 248, 83, 23},
  };
  for (const Placed& placed : expected) ExpectPlaced(*box, placed);
  EXPECT_NE(TextOf(box->lblDisclaimer.hwnd()), "");
  EXPECT_NE(SendMessageW(box->picIcon.hwnd(), STM_GETICON, 0, 0), 0);

  const LOGFONTW title = FontOf(box->lblTitle);
  EXPECT_GE(title.lfWeight, FW_BOLD);
  EXPECT_TRUE(title.lfUnderline);
  // The title is 18 points high at the box's DPI: at 96 DPI that is MulDiv(18, 96, 72) = 24
  // pixels.
  EXPECT_EQ(std::abs(title.lfHeight), MulDiv(18, static_cast<int>(box->Dpi()), 72));
  EXPECT_TRUE(FontOf(box->Label2).lfUnderline);
  EXPECT_EQ(std::wstring(FontOf(box->lblLicenseTo).lfFaceName), L"Arial");
}

TEST_F(AboutBoxTest, LinksOpenTheAddressesTheyShowWithAHandCursor) {
  Open();
  for (const Label* link : {&box->Label7, &box->Label2}) {
    // A press and release inside each link, home page first, which gives the order expected in
    // navigated.
    SendMessageW(link->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(link->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  EXPECT_EQ(navigated, (std::vector<std::string>{std::string(kHomePage), MailLink()}));
  EXPECT_EQ(navigated.front(), TextOf(box->Label7.hwnd()));
  EXPECT_EQ(MailLink(), "mailto:" + TextOf(box->Label2.hwnd()) + "?subject=Frage zu Krumel's");

  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  for (const Label* link : {&box->Label7, &box->Label2}) {
    // Clearing the cursor first means a hand cursor can only come from the box's handling of
    // WM_SETCURSOR over the link.
    SetCursor(nullptr);
    SendMessageW(box->hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link->hwnd()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), hand);
  }
  // The box stays open for further clicks.
  EXPECT_TRUE(box->IsVisible());
}

TEST_F(AboutBoxTest, OkClosesTheBox) {
  Open();
  SendMessageW(box->cmdOK.hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(box->IsLoaded());
}

TEST_F(AboutBoxTest, EnterClosesTheBox) {
  Open();
  // OK holds the focus when the box opens, so Enter acts on it.
  ASSERT_EQ(GetFocus(), box->cmdOK.hwnd());
  PressKey(VK_RETURN);
  EXPECT_FALSE(box->IsLoaded());
}

TEST_F(AboutBoxTest, EscClosesTheBoxFromAnyButton) {
  Open();
  box->cmdSysInfo.SetFocus();
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(box->IsLoaded());
  // Esc closes the box without starting System Info, even while that button has the focus.
  EXPECT_TRUE(attempts.empty());
}

struct SysInfoCase {
  const char* name;
  // PATH: nullopt leaves it missing; "" stores a value without data.
  std::optional<std::wstring> path;
  bool path_too_long;
  bool location;  // MSINFO names the scratch folder
  bool tool_in_location;
  bool real_start;
  std::vector<std::wstring> attempts;  // file names in the scratch folder
  // Whether the single unavailable message box is expected after the click.
  bool message;
};

// Each case sets up the registry through the fixture's value guards before the box opens.
class AboutSysInfo : public AboutBoxTest, public ::testing::WithParamInterface<SysInfoCase> {};

TEST_P(AboutSysInfo, StartsTheNamedToolOrSaysItIsUnavailable) {
  const SysInfoCase& c = GetParam();
  // PATH is set in one of three ways, or else left absent as the guard made it.
  if (c.path_too_long) {
    ASSERT_TRUE(msinfo_path.PutText(std::wstring(600, L'x')));
  } else if (c.path && c.path->empty()) {
    ASSERT_TRUE(msinfo_path.Put(REG_SZ, nullptr, 0));
  } else if (c.path) {
    ASSERT_TRUE(msinfo_path.PutText(tools.WidePath(*c.path)));
  }
  if (c.location) {
    ASSERT_TRUE(tools_location.PutText(tools.Wide()));
  }
  if (c.tool_in_location) {
    ASSERT_TRUE(testing::PutFile(tools.WidePath(L"MSINFO32.EXE"), "MZ"));
  }
  // Watching starts before the box opens, so any message box from the click below is caught.
  MessageBoxWatcher messages;
  Open(c.real_start);

  SendMessageW(box->cmdSysInfo.hwnd(), BM_CLICK, 0, 0);

  std::vector<std::string> expected_attempts;
  for (const std::wstring& name : c.attempts)
    expected_attempts.push_back(ToUtf8(tools.WidePath(name)));
  EXPECT_EQ(attempts, expected_attempts);
  const std::vector<SeenMessage> seen = messages.Seen();
  if (c.message) {
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Krumel's");
    EXPECT_EQ(seen[0].text, "System Information Is Unavailable At This Time");
    EXPECT_FALSE(seen[0].has_cancel);
  } else {
    EXPECT_TRUE(seen.empty());
  }
  // Neither a start nor the message closes or hides the box.
  EXPECT_TRUE(box->IsLoaded());
  EXPECT_TRUE(box->IsVisible());
}

// An existing PATH value decides on its own, even when it holds no data. Only when PATH is absent
// or too long is MSINFO32.EXE looked for in the folder named by the location value, and only a
// file that exists there is tried.
INSTANTIATE_TEST_SUITE_P(
    Registry, AboutSysInfo,
    ::testing::Values(
        SysInfoCase{"NeitherLocation", std::nullopt, false, false, false, true, {}, true},
        // The first location answers: its failure is final and the second is not tried.
        SysInfoCase{
            "PathNamesAMissingFile", L"gone.exe", false, true, true, true, {L"gone.exe"}, true},
        SysInfoCase{"PathWithoutData", L"", false, true, true, false, {}, true},
        SysInfoCase{"LocationWithoutTheTool", std::nullopt, false, true, false, true, {}, true},
        SysInfoCase{"LocationWithTheTool",
                    std::nullopt,
                    false,
                    true,
                    true,
                    false,
                    {L"MSINFO32.EXE"},
                    false},
        // More than the buffer holds counts as missing, so the second location is asked.
        SysInfoCase{
            "PathTooLong", std::nullopt, true, true, true, false, {L"MSINFO32.EXE"}, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace krumel::dialog_tests
