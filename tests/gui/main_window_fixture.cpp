/*
 * Implements the main-window fixture and its helpers. Each test gets a fresh application key with
 * the first-run defaults, and the user's Cookies shell folder points at a temporary folder until
 * the test ends. Start builds a MainWindowOwner whose sounds, links, program end and browser
 * channel are replaced by recorders. The helpers read and select list-view rows through messages.
 * Thread timers, keyed by id in one map, let actions such as the message-box closer run while a
 * test is pumping messages or waiting in a modal loop.
 */
#include <gtest/gtest.h>

#include "main_window_fixture.h"

#include <fstream>
#include <map>

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "settings/first_run_defaults.h"

namespace krumel::main_window_tests {
namespace {

// The per-user key of the Shell Folders; its "Cookies" value is replaced for the length of each
// test.
constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::map<UINT_PTR, std::function<void()>>& TimerActions() {
  static std::map<UINT_PTR, std::function<void()>> actions;
  return actions;
}

// Timer ids that have no action, such as one already destroyed, are ignored.
void CALLBACK OnThreadTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = TimerActions().find(id);
  // A copy: the action may end its own timer.
  if (found != TimerActions().end()) std::function<void()>(found->second)();
}

struct FindArgs {
  const wchar_t* class_name;
  HWND found;
};

// Enumeration stops at the first visible window of this thread whose class matches. Class names
// longer than 63 characters are cut off and never match.
BOOL CALLBACK MatchClass(HWND window, LPARAM lparam) {
  auto* args = reinterpret_cast<FindArgs*>(lparam);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring_view(name) == args->class_name && IsWindowVisible(window)) {
    args->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Returns true as soon as done() holds and false once the limit passes first. Each round waits for
// input or for the time left, then dispatches every queued message. done() is checked after each
// message, so the function returns without handling the rest of the queue.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // With a 2000 ms limit, a round entered at 1999 ms waits for at most 1 ms. The next round sees
    // 0 ms left and returns false.
    if (left.count() <= 0) return false;
    // MWMO_INPUTAVAILABLE also wakes for messages that are already queued, not only for new ones.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (done()) return true;
    }
  }
  return true;
}

// A timer with no window gets an id chosen by the system. Its callback runs only when this thread
// dispatches WM_TIMER, which happens in PumpUntil or in a modal loop such as a message box's.
ThreadTimer::ThreadTimer(UINT interval_ms, std::function<void()> action)
    : id_(SetTimer(nullptr, 0, interval_ms, &OnThreadTimer)) {
  TimerActions()[id_] = std::move(action);
}

ThreadTimer::~ThreadTimer() {
  // Killing the timer and erasing its entry leaves any WM_TIMER still queued without an action.
  KillTimer(nullptr, id_);
  TimerActions().erase(id_);
}

// Every 30 ms the closer looks for a visible window of this thread with the standard dialog class.
// It records that window's title and text, then posts IDOK so the modal loop that owns the box
// ends it.
MessageBoxCloser::MessageBoxCloser()
    : timer_(30, [this] {
        const HWND box = FindThreadWindow(L"#32770");
        if (box == nullptr) return;
        // The text of a message box is its static control with the id 0xFFFF.
        seen_.push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))});
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }) {}

HWND FindThreadWindow(const wchar_t* class_name) {
  FindArgs args{class_name, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &MatchClass, reinterpret_cast<LPARAM>(&args));
  return args.found;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The buffer has one extra character for the terminator. It is then cut to the count that
  // GetWindowTextW actually copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return ToUtf8(text);
}

RECT ChildRect(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // The two corners of the screen rectangle are mapped into the parent's client coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::optional<std::wstring> CookieShellFolderValue() {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, key.receive()) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t value[MAX_PATH * 2] = {};
  // The size leaves out the last character of the zeroed buffer, so the value always ends in a
  // zero even if it was stored without one.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), L"Cookies", nullptr, &type, reinterpret_cast<BYTE*>(value),
                       &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::wstring(value);
}

void SetCookieShellFolder(const std::optional<std::wstring>& folder) {
  RegistryKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_WRITE, nullptr,
                      key.receive(), nullptr) != ERROR_SUCCESS) {
    return;
  }
  // An empty optional removes the value, so a user who had none is left with none.
  if (!folder) {
    RegDeleteValueW(key.get(), L"Cookies");
    return;
  }
  RegSetValueExW(key.get(), L"Cookies", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder->c_str()),
                 static_cast<DWORD>((folder->size() + 1) * sizeof(wchar_t)));
}

// Saves the current value before it sets the test folder; the destructor writes the saved value
// back, or deletes the value if there was none.
CookieShellFolder::CookieShellFolder(const std::string& folder) : saved_(CookieShellFolderValue()) {
  SetCookieShellFolder(ToWide(folder));
}

CookieShellFolder::~CookieShellFolder() {
  SetCookieShellFolder(saved_);
}

// The key is deleted, the defaults are written and the folder is redirected, all before any test
// runs Start, which is where the window reads the settings and the cookie folder.
MainWindowTest::MainWindowTest() {
  store.DeleteApplication();
  WriteFirstRunDefaults(store);
  shell_folder = std::make_unique<CookieShellFolder>(cookies.Path());
}

MainWindowTest::~MainWindowTest() {
  // The owner, and with it the windows, is destroyed before the application key is deleted.
  owner.reset();
  store.DeleteApplication();
}

void MainWindowTest::AddCookieFile(const std::string& name, const std::string& content) {
  std::ofstream(CookieFile(name), std::ios::binary) << content;
}

std::filesystem::path MainWindowTest::CookieFile(const std::string& name) const {
  return cookies.Host() / name;
}

std::filesystem::path MainWindowTest::LogFile() const {
  return program.Host() / "Cookies.log";
}

namespace {

// The browsers' side of the channel, played by the test.
class RecordingChannel final : public LiveChannel {
 public:
  explicit RecordingChannel(std::vector<std::string>& sent) : sent_(sent) {}
  void Send(std::uint64_t, const OutboundMessage& message) override {
    sent_.push_back(ToJson(message));
  }
  void Close(std::uint64_t) override {}

 private:
  std::vector<std::string>& sent_;
};

}  // namespace

void MainWindowTest::Start() {
  owner = std::make_unique<MainWindowOwner>(ProgramServices{
      .store = store,
      .files = files,
      .clock = clock,
      .dates = dates,
      .beeper = beeper,
      .program_folder = program.Path(),
      .browser_folders = browser_folders,
      .host_keys = host_keys,
      .open_bridge_channel = [this](LiveInbox& inbox) -> std::unique_ptr<LiveChannel> {
        // The inbox is kept so that tests can deliver browser messages to the running window.
        live_inbox = &inbox;
        return std::make_unique<RecordingChannel>(sent_to_browsers);
      },
      .look_up_shell_folders = [](ProgramState& state) { LookUpShellFolders(state); },
      .play_wave = [this](const std::string& path) { played.push_back(path); },
      .end_program = [this] { ++ended; },
      .open_home_page = [this] { opened.push_back("home"); },
      .open_mail_link = [this] { opened.push_back("mail"); },
      .show_terms = [this] { opened.push_back("terms"); },
  });
  owner->ShowMainWindow();
}

// CommandOf gives 0 for an unknown entry name, and the assertion then stops the test and names the
// entry.
void MainWindowTest::ClickMenu(const char* entry) {
  const UINT id = Window().Menus.CommandOf(entry);
  ASSERT_NE(id, 0u) << entry;
  SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void MainWindowTest::SendTrayMessage(UINT mouse_message) {
  // The tray callback message carries the icon id in wParam and the mouse message in lParam.
  SendMessageW(Handle(), kTrayCallbackMessage, kTrayIconId, mouse_message);
}

std::vector<std::string> MainWindowTest::RowTexts(int row) {
  std::vector<std::string> texts;
  // Reads the five columns of one row, up to 511 characters each; columns that fail to read stay
  // empty.
  for (int column = 0; column < 5; ++column) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(Window().ListView1.hwnd(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    texts.push_back(ToUtf8(buffer));
  }
  return texts;
}

int MainWindowTest::RowImage(int row) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  SendMessageW(Window().ListView1.hwnd(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.iImage;
}

int MainWindowTest::RowCount() {
  return static_cast<int>(SendMessageW(Window().ListView1.hwnd(), LVM_GETITEMCOUNT, 0, 0));
}

// The row is marked as selected and focused; the states of other rows are not cleared.
void MainWindowTest::SelectRow(int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Window().ListView1.hwnd(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

}  // namespace krumel::main_window_tests
