/*
 * The start-up dialog. If setup is already recorded in the store, it hands straight over to the
 * main window and unloads. Otherwise it builds the terms summary, the agree and disagree options,
 * and three buttons. "Weiter" is enabled only while the agree option is chosen; it writes the
 * first-run defaults, unloads, and then shows the main window. Every service call is skipped when
 * that callback is empty.
 */
#include "app/first_run_dialog.h"

#include "resource_ids.h"
#include "settings/first_run_defaults.h"

namespace krumel {
namespace {

#ifdef IDI_SETUP
// The setup icon is used when the resources define it; otherwise the main icon stands in.
constexpr int kSetupIcon = IDI_SETUP;
#else
constexpr int kSetupIcon = IDI_MAIN;
#endif

}  // namespace

// The non-ASCII letters are written as UTF-8 byte escapes, and each line ends with CR LF.
const char* const kTermsSummary =
    " \r\n"
    "Krumel's wurde mit Internet-Explorer 5.0 und aufw\xC3\xA4rts getestet.\r\n"
    "Ein Zusammenspiel mit Netscape oder anderen Internet Browsern ist NICHT "
    "gew\xC3\xA4hrleistet.\r\n"
    "Vor jeder Installation sind die Lizenz-Bedingungen unbedingt zu lesen und zu akzeptieren"
    "\r\n";

frmFirstRun::frmFirstRun(FirstRunServices services)
    : Form({.caption = "Krumel's SETUP",
            .client_width = 634,
            .client_height = 330,
            .border = FormBorder::kFixedSingle,
            .icon_id = kSetupIcon}),
      services_(std::move(services)) {}

void frmFirstRun::Form_Load() {
  // When setup is already done, the main window is shown before this dialog unloads, and no
  // control is created.
  if (IsSetupDone(services_.store)) {
    if (services_.show_main_window) services_.show_main_window();
    Unload();
    return;
  }
  // Creation order is the tab order.
  Text1.Create(*this, {.text = kTermsSummary,
                       .rect = {8, 16, 617, 193},
                       .multi_line = true,
                       .vertical_scroll = true,
                       .font = kSansSerif10});
  // "Weiter" starts disabled to match `Option2`, the disagree choice, which is selected when the
  // dialog opens.
  Command1.Create(*this, {.caption = "Weiter",
                          .rect = {344, 296, 137, 25},
                          .on_click = [this] { Command1_Click(); },
                          .enabled = false});
  Frame1.Create(*this, {.caption = "Lizenz-Bedingungen", .rect = {8, 216, 409, 65}});
  Option1.Create(*this, {.caption = "Ja, ich habe die Lizenz-Bedingungen gelesen und bin damit "
                                    "einverstanden",
                         .rect = {8, 16, 393, 25},
                         .frame = &Frame1,
                         .on_click = [this] { Option1_Click(); }});
  Option2.Create(*this, {.caption = "Nein, ich bin nicht mit den Lizenz-Bedingungen einverstanden",
                         .rect = {8, 40, 369, 17},
                         .frame = &Frame1,
                         .selected = true,
                         .on_click = [this] { Option2_Click(); }});
  Command2.Create(*this, {.caption = "Abbrechen", .rect = {184, 296, 121, 25}, .on_click = [this] {
                            Command2_Click();
                          }});
  Command3.Create(*this, {.caption = "Lizenz - Bedingungen lesen",
                          .rect = {432, 240, 177, 25},
                          .on_click = [this] { Command3_Click(); }});
}

void frmFirstRun::Option1_Click() {
  Command1.SetEnabled(true);
}

void frmFirstRun::Option2_Click() {
  Command1.SetEnabled(false);
}

void frmFirstRun::Command1_Click() {
  // The defaults are written before the main window is shown, so the store already holds them when
  // it loads.
  WriteFirstRunDefaults(services_.store);
  Unload();
  if (services_.show_main_window) services_.show_main_window();
}

void frmFirstRun::Command2_Click() {
  // Cancelling only calls the end service; the dialog is not unloaded here.
  if (services_.end_program) services_.end_program();
}

void frmFirstRun::Command3_Click() {
  if (services_.open_terms) services_.open_terms();
}

}  // namespace krumel
