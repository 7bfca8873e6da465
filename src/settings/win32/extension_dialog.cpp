/*
 * Builds the browser-extension dialog. On load it joins the program folder with the extension
 * folder and with the Firefox package, then fills its labels with the help texts for those paths.
 * ShowConnected stores the connected browsers' names, which the load step reads when it makes the
 * label, and updates that label at once when the dialog is already loaded. Every label text that
 * may hold a path passes through Literal first.
 */
#include "settings/win32/extension_dialog.h"

#include <utility>

#include "platform/file_system.h"
#include "resource_ids.h"
#include "settings/bridge_registration.h"
#include "settings/extension_help.h"

namespace krumel {
namespace {

// A label shows "&" as the underline of the next letter; a path may hold one.
std::string Literal(const std::string& text) {
  // Each "&" is doubled: "C:\A&B" becomes "C:\A&&B", which the label shows as typed instead of
  // underlining the B.
  std::string shown;
  for (const char c : text) {
    if (c == '&') shown += '&';
    shown += c;
  }
  return shown;
}

}  // namespace

ExtensionDialog::ExtensionDialog(ExtensionDialogServices services)
    : Form(FormOptions{.caption = "Browser-Erweiterung",
                       .client_width = 449,
                       .client_height = 353,
                       .border = FormBorder::kFixedDialog,
                       .show_in_taskbar = false}),
      services_(std::move(services)) {}

void ExtensionDialog::ShowConnected(std::vector<std::string> names) {
  // Kept even when the dialog is not loaded, since Form_Load builds the label from it.
  connected_ = std::move(names);
  if (IsLoaded()) lblConnected.SetText(Literal(ConnectedBrowsersText(connected_)));
  Show();
}

void ExtensionDialog::Form_Load() {
  const std::string folder = JoinPath(services_.program_folder, kExtensionFolder);
  const std::string package = JoinPath(services_.program_folder, kFirefoxPackage);
  // The buttons first: they are the only controls that take the focus.
  cmdClose.Create(*this, {.caption = "Schließen",
                          .rect = {344, 320, 97, 25},
                          .on_click = [this] { Unload(); },
                          .is_default = true,
                          .is_cancel = true});
  cmdOpenFolder.Create(*this, {.caption = "&Ordner öffnen",
                               .rect = {8, 320, 137, 25},
                               .on_click = [this, folder] { services_.open_folder(folder); }});
  picIcon.Create(*this, {.rect = {8, 8, 32, 32}, .icon_id = IDI_MAIN, .icon_size = 32});
  lblConnected.Create(*this, {.caption = Literal(ConnectedBrowsersText(connected_)),
                              .rect = {56, 8, 385, 17},
                              .font = {.bold = true},
                              .word_wrap = false});
  lblPurpose.Create(*this, {.caption = ExtensionPurposeText(), .rect = {56, 28, 385, 41}});
  fraChromium.Create(*this, {.caption = "Chrome, Edge, Brave, Vivaldi, Opera, Chromium",
                             .rect = {8, 76, 433, 105}});
  lblChromium.Create(*this, {.caption = Literal(ChromiumStepsText(folder)),
                             .rect = {8, 18, 417, 81},
                             .frame = &fraChromium});
  fraFirefox.Create(*this, {.caption = "Firefox", .rect = {8, 188, 433, 121}});
  lblFirefox.Create(*this, {.caption = Literal(FirefoxStepsText(package)),
                            .rect = {8, 18, 417, 97},
                            .frame = &fraFirefox});
}

}  // namespace krumel
