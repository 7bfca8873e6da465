#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krumel {

// The main window's caption for the number of files in the cookie listing.
std::string MainWindowCaption(std::size_t cookie_count);

// The status line `Text2`: the label followed by the counter's text exactly as given.
std::string DeletedCounterText(std::string_view counter);

// Mouse messages the tray icon reports through its callback.
inline constexpr std::int32_t kTrayLeftDoubleClick = 515;  // WM_LBUTTONDBLCLK
inline constexpr std::int32_t kTrayRightButtonUp = 517;    // WM_RBUTTONUP

enum class TrayAction { kNone, kShowMainWindow, kPopUpProgramMenu };

// What one tray message asks for, without regard to the busy rule.
TrayAction TrayActionFor(std::int32_t mouse_message);

// The tray icon's message handler `pichook_MouseMove`. A message that arrives while an earlier
// one is still being acted on (the pop-up menu stays open and lets messages through) is noted and
// otherwise ignored, so the menu never opens inside itself.
class TrayMessageHandler {
 public:
  class Actions {
   public:
    virtual ~Actions() = default;
    virtual void ShowMainWindow() = 0;
    // Returns when the menu has closed and the chosen entry's command has run.
    virtual void PopUpProgramMenu() = 0;
  };

  explicit TrayMessageHandler(Actions& actions) : actions_(actions) {}

  void pichook_MouseMove(std::int32_t mouse_message);

  bool Busy() const { return busy_; }
  std::int32_t LastMessage() const { return last_message_; }

 private:
  Actions& actions_;
  bool busy_ = false;
  std::int32_t last_message_ = 0;
};

}  // namespace krumel
