/*
 * Each link command builds its target and hands it to the shell through Navigate; the terms go to
 * Notepad instead.
 */
#include "settings/win32/web_links.h"

#include "platform/win32/process_start.h"
#include "settings/about_rules.h"

namespace krumel {

void Navigate(const std::string& target) {
  ShellOpen(target);
}

void OpenHomePage() {
  Navigate(std::string(kHomePage));
}

void OpenMailLink() {
  Navigate(MailLink());
}

void ShowTerms() {
  OpenTextInNotepad(TermsFilePath(ProgramFolder()));
}

}  // namespace krumel
