#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/controls.h"
#include "platform/win32/process_start.h"
#include "platform/win32/window.h"

namespace krumel {

// What the dialog hands to the system; the program's own unless a caller replaces them.
struct ExtensionDialogServices {
  std::string program_folder;
  // Opens a folder in the shell's file browser.
  std::function<void(const std::string&)> open_folder = [](const std::string& folder) {
    ShellOpen(folder);
  };
};

// "Browser-Erweiterung": which browsers are connected now, how to add the companion extension to
// each browser family, and a button that opens the installed extension's folder.
class ExtensionDialog final : public Form {
 public:
  explicit ExtensionDialog(ExtensionDialogServices services);

  // Shows the dialog (loading it when it is not open) with the browsers connected now, by their
  // rows' names. Called again while it is open, it tells the new state.
  void ShowConnected(std::vector<std::string> names);

  Picture picIcon;
  Label lblConnected;
  Label lblPurpose;
  Frame fraChromium;
  Label lblChromium;
  Frame fraFirefox;
  Label lblFirefox;
  PushButton cmdOpenFolder;
  PushButton cmdClose;

 private:
  void Form_Load() override;

  ExtensionDialogServices services_;
  std::vector<std::string> connected_;
};

}  // namespace krumel
