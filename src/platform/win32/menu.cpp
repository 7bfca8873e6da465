#include "platform/win32/menu.h"

#include <algorithm>

#include "platform/win32/gdi_handles.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace krumel {
namespace {

// Menu commands are numbered apart from the controls' ids.
constexpr UINT kFirstCommand = 1000;

}  // namespace

MenuBar::~MenuBar() {
  if (form_ != nullptr) form_->Forget(*this);
}

bool MenuBar::Create(Form& form, std::vector<Menu> menus) {
  if (!form.IsLoaded()) return false;
  UniqueMenu bar(CreateMenu());
  if (!bar) return false;
  menu_names_.clear();
  commands_.clear();
  UINT next_id = kFirstCommand;
  for (Menu& menu : menus) {
    UniqueMenu popup(CreatePopupMenu());
    if (!popup) return false;
    for (MenuEntry& entry : menu.entries) {
      const UINT flags = MF_STRING | (entry.checked ? MF_CHECKED : MF_UNCHECKED);
      AppendMenuW(popup.get(), flags, next_id, ToWide(entry.caption).c_str());
      commands_.push_back({next_id, std::move(entry.name), std::move(entry.on_click)});
      ++next_id;
    }
    // From here the bar owns the pop-up.
    AppendMenuW(bar.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.release()),
                ToWide(menu.caption).c_str());
    menu_names_.push_back(std::move(menu.name));
  }
  if (!SetMenu(form.hwnd(), bar.get())) return false;
  // From here the form's window owns the bar and destroys it with itself.
  menu_ = bar.release();
  if (form_ != nullptr && form_ != &form) form_->Forget(*this);
  form_ = &form;
  form.Attach(*this);
  return true;
}

UINT MenuBar::CommandOf(std::string_view entry_name) const {
  const auto found = std::find_if(commands_.begin(), commands_.end(),
                                  [&](const Command& c) { return c.name == entry_name; });
  return found != commands_.end() ? found->id : 0;
}

void MenuBar::SetChecked(std::string_view entry_name, bool checked) {
  const UINT id = CommandOf(entry_name);
  if (menu_ != nullptr && id != 0) {
    CheckMenuItem(menu_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

bool MenuBar::IsChecked(std::string_view entry_name) const {
  const UINT id = CommandOf(entry_name);
  if (menu_ == nullptr || id == 0) return false;
  const UINT state = GetMenuState(menu_, id, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

void MenuBar::PopUp(std::string_view menu_name) {
  if (menu_ == nullptr || form_ == nullptr) return;
  const auto found = std::find(menu_names_.begin(), menu_names_.end(), menu_name);
  if (found == menu_names_.end()) return;
  const HMENU popup = GetSubMenu(menu_, static_cast<int>(found - menu_names_.begin()));
  const HWND owner = form_->hwnd();
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground the menu would not close when the user clicks elsewhere, and
  // without the posted message it would not open a second time (the tray menu idiom).
  SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, cursor.x, cursor.y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen != 0) Invoke(chosen);
}

bool MenuBar::Invoke(UINT id) {
  const auto found = std::find_if(commands_.begin(), commands_.end(),
                                  [id](const Command& c) { return c.id == id; });
  if (found == commands_.end()) return false;
  // A copy: the handler may rebuild the menu (or unload its form) while it runs.
  const std::function<void()> handler = found->on_click;
  if (handler) handler();
  return true;
}

void MenuBar::Detach() {
  menu_ = nullptr;
  form_ = nullptr;
}

}  // namespace krumel
