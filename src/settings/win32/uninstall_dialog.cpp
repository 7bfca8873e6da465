/*
 * Builds the fixed-size uninstall confirmation dialog. Its label and two buttons are made when the
 * form loads, and each button's click goes to a member handler. The cancel button only unloads the
 * form. The continue button passes the injected services to RunUninstall, which gets the bridge
 * removal as a callback bound to this dialog's services.
 */
#include "settings/win32/uninstall_dialog.h"

#include <utility>

#include "settings/uninstall_rules.h"

namespace krumel {

Form4::Form4(UninstallServices services)
    : Form(FormOptions{.caption = "Vazudor de-installieren?",
                       .client_width = 307,
                       .client_height = 85,
                       .border = FormBorder::kFixedDialog}),
      services_(std::move(services)) {}

void Form4::Form_Load() {
  Label1.Create(*this, {.caption = "Sie sind dabei Krumel's zu de-installieren.",
                        .rect = {16, 8, 281, 25},
                        .align = TextAlign::kCenter});
  Command1.Create(*this, {.caption = "Abbrechen", .rect = {8, 48, 137, 25}, .on_click = [this] {
                            Command1_Click();
                          }});
  Command2.Create(*this, {.caption = "Weiter", .rect = {160, 48, 137, 25}, .on_click = [this] {
                            Command2_Click();
                          }});
}

void Form4::Command1_Click() {
  Unload();
}

// The callback captures this, so it reads services_.state.ProgramFolder when RunUninstall calls
// it, not when the request is built.
void Form4::Command2_Click() {
  RunUninstall(services_.files, services_.store, services_.state.StartupPath,
               {.remove_bridge_registration =
                    [this] {
                      RemoveBridgeRegistration(services_.host_keys, services_.files,
                                               services_.state.ProgramFolder);
                    },
                .start_control_panel = services_.start_control_panel,
                .end_process = services_.end_program});
}

}  // namespace krumel
