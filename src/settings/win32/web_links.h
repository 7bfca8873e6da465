#pragma once

#include <string>

namespace krumel {

// Hands a web address or mail link to the user's registered handler (the shell's "open"), without
// an owner window. Whether a handler took it is not looked at: nothing is ever reported.
void Navigate(const std::string& target);

// The help menu's link commands and the about box's links.
void OpenHomePage();  // "&Faq zu Krumel's", "&Updates von Krumel's", "&Weitere Software", `Label7`
void OpenMailLink();  // "&E-mail an Autor", `Label2`
// "&Lizenz von Krumel's": the terms of use beside the program, in Notepad. Errors are ignored;
// Notepad itself tells about a missing file.
void ShowTerms();

}  // namespace krumel
