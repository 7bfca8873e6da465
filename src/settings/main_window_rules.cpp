/*
 * Builds the main window's caption and status text, and turns tray mouse messages into actions.
 * TrayMessageHandler runs at most one action at a time, guarding it with a busy flag that a scope
 * guard clears.
 */
#include "settings/main_window_rules.h"

namespace krumel {

// For example, 1 gives "Krumel's      1 Cookie ist derzeit vorhanden" and 3 gives "... 3 Cookies
// sind derzeit vorhanden".
std::string MainWindowCaption(std::size_t cookie_count) {
  if (cookie_count == 0) return "Krumel's    Gratulation, es sind derzeit keine Cookies vorhanden";
  const std::string prefix = "Krumel's      " + std::to_string(cookie_count);
  if (cookie_count == 1) return prefix + " Cookie ist derzeit vorhanden";
  return prefix + " Cookies sind derzeit vorhanden";
}

std::string DeletedCounterText(std::string_view counter) {
  std::string text = "Bisher gelöschte Cookie's:  ";
  text.append(counter);
  return text;
}

TrayAction TrayActionFor(std::int32_t mouse_message) {
  switch (mouse_message) {
    case kTrayLeftDoubleClick:
      return TrayAction::kShowMainWindow;
    case kTrayRightButtonUp:
      return TrayAction::kPopUpProgramMenu;
    default:
      return TrayAction::kNone;
  }
}

void TrayMessageHandler::pichook_MouseMove(std::int32_t mouse_message) {
  // Recorded before the busy test, so a message ignored during an open menu is still readable
  // through LastMessage.
  last_message_ = mouse_message;
  if (busy_) return;
  busy_ = true;
  // Cleared on every way out, so a failing command cannot leave the icon deaf for good.
  struct ClearBusy {
    bool& flag;
    ~ClearBusy() { flag = false; }
  } clear{busy_};
  // The action is chosen once here; a nested call during the action may change last_message_ but
  // cannot change this choice.
  switch (TrayActionFor(last_message_)) {
    case TrayAction::kShowMainWindow:
      actions_.ShowMainWindow();
      break;
    case TrayAction::kPopUpProgramMenu:
      actions_.PopUpProgramMenu();
      break;
    case TrayAction::kNone:
      break;
  }
}

}  // namespace krumel
