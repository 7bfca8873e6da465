/*
 * Builds the options dialog and ties its controls to OptionsBehaviour, which gets the settings
 * store, the program state and the alarm-mark callback. On load the controls are created first,
 * then the behaviour is loaded with the form, which serves it as OptionsControls by mapping each
 * OptionsBox and OptionsChoice to one control. Clicks go straight to the behaviour; only
 * "Speichern" acts here, updating the start-up shortcut from Check1 before unloading.
 */
#include "settings/win32/options_dialog.h"

#include <utility>

namespace krumel {

Form2::Form2(OptionsServices services)
    : Form(FormOptions{.caption = "Krumel's Optionen", .client_width = 570, .client_height = 159}),
      services_(std::move(services)),
      behaviour_(services_.store, services_.state, services_.set_alarm_marks) {}

void Form2::Form_Load() {
  // The controls must exist before behaviour_ gets the form, since SetChecked and Select act on
  // them directly.
  CreateControls();
  behaviour_.Form_Load(*this);
}

void Form2::CreateControls() {
  Frame1.Create(*this, {.caption = "Optionen", .rect = {8, 8, 241, 145}});
  Frame2.Create(*this, {.caption = "Verhalten", .rect = {256, 8, 305, 145}});
  // Created in the focus order, which is the order of creation; `Check1` has the focus first.
  Check1.Create(*this, {.caption = "Bei jedem Start von Windows aktivieren",
                        .rect = {8, 24, 217, 17},
                        .frame = &Frame1,
                        .on_click = [this] { behaviour_.Check1_Click(Check1.Value()); }});
  Check2.Create(*this, {.caption = "Minimiert in Taskleiste starten",
                        .rect = {8, 48, 201, 17},
                        .frame = &Frame1,
                        .on_click = [this] { behaviour_.Check2_Click(Check2.Value()); }});
  Option1.Create(*this, {.caption = "Warnton bei neuem Cookie",
                         .rect = {8, 96, 209, 17},
                         .frame = &Frame1,
                         .selected = true,
                         .on_click = [this] { behaviour_.Option1_Click(Option1.Value()); }});
  Option2.Create(*this, {.caption = "Kein Warnton bei neuem Cookie",
                         .rect = {8, 120, 225, 17},
                         .frame = &Frame1,
                         .on_click = [this] { behaviour_.Option2_Click(Option2.Value()); }});
  Option4.Create(*this, {.caption = "Alle Cookies sofort löschen, nur gesicherte Firmen werden "
                                    "zugelassen",
                         .rect = {8, 48, 273, 25},
                         .frame = &Frame2,
                         .on_click = [this] { behaviour_.Option4_Click(); }});
  Option5.Create(*this, {.caption = "Cookies  beim nächsten Programmstart löschen",
                         .rect = {8, 80, 281, 17},
                         .frame = &Frame2,
                         .on_click = [this] { behaviour_.Option5_Click(); }});
  // Created after Option5 though it sits in Frame1, so it follows the Frame2 options in the focus
  // order; Option3 likewise comes after it.
  Check4.Create(*this, {.caption = "Log-Datei bei Programmstart löschen",
                        .rect = {8, 72, 209, 17},
                        .frame = &Frame1,
                        .on_click = [this] { behaviour_.Check4_Click(Check4.Value()); }});
  Option3.Create(*this, {.caption = "Cookies nur manuell löschen",
                         .rect = {8, 24, 225, 17},
                         .frame = &Frame2,
                         .selected = true,
                         .on_click = [this] { behaviour_.Option3_Click(); }});
  Command1.Create(*this, {.caption = "Speichern",
                          .rect = {80, 112, 145, 17},
                          .frame = &Frame2,
                          .on_click = [this] { Command1_Click(); }});
}

void Form2::Command1_Click() {
  // The shortcut follows the check box as it is when "Speichern" is clicked.
  UpdateStartupShortcut(services_.files, services_.state, Check1.Value());
  Unload();
}

void Form2::SetChecked(OptionsBox box, bool checked) {
  switch (box) {
    case OptionsBox::kCheck1:
      Check1.SetValue(checked);
      break;
    case OptionsBox::kCheck2:
      Check2.SetValue(checked);
      break;
    case OptionsBox::kCheck4:
      Check4.SetValue(checked);
      break;
  }
}

void Form2::Select(OptionsChoice choice) {
  switch (choice) {
    case OptionsChoice::kOption1:
      Option1.Select();
      break;
    case OptionsChoice::kOption2:
      Option2.Select();
      break;
    case OptionsChoice::kOption3:
      Option3.Select();
      break;
    case OptionsChoice::kOption4:
      Option4.Select();
      break;
    case OptionsChoice::kOption5:
      Option5.Select();
      break;
  }
}

}  // namespace krumel
