#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace krumel {

class Form;

struct MenuEntry {
  std::string name{};     // how code refers to it (`mnuon`)
  std::string caption{};  // "&" marks the access key
  std::function<void()> on_click{};
  bool checked = false;
};

struct Menu {
  std::string name{};  // `mnuprog`
  std::string caption{};
  std::vector<MenuEntry> entries{};
};

// The menu bar of a form, built from a table. Attached to the form's window, which destroys it
// with itself; after the form is unloaded the wrapper is empty and `Create` may run again.
class MenuBar {
 public:
  MenuBar() = default;
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  bool Create(Form& form, std::vector<Menu> menus);
  HMENU hmenu() const { return menu_; }

  void SetChecked(std::string_view entry_name, bool checked);
  bool IsChecked(std::string_view entry_name) const;
  // The command id of an entry (0 when there is none): what WM_COMMAND carries for it.
  UINT CommandOf(std::string_view entry_name) const;

  // Pops up the top-level menu `menu_name` at the mouse position, as a tray icon's menu, and
  // returns after the chosen entry's handler has run (or at once when nothing was chosen).
  void PopUp(std::string_view menu_name);

 private:
  friend class Form;
  struct Command {
    UINT id;
    std::string name;
    std::function<void()> on_click{};
  };
  bool Invoke(UINT id);  // false when the id is not one of this bar's
  void Detach();

  Form* form_ = nullptr;
  HMENU menu_ = nullptr;
  std::vector<std::string> menu_names_;  // top-level menus, left to right
  std::vector<Command> commands_;
};

}  // namespace krumel
