/*
 * Turns the setup's arguments into a SetupCommand, or nothing when they do not fit. The internal
 * finish-removal form must come first, with exactly a folder and a handle. Otherwise each argument
 * must be /uninstall or /quiet, each at most once.
 */
#include "setup/command_line.h"

#include <cwctype>

namespace krumel::setup {
namespace {

// Only the argument is lowered, so `option` must be given in lower case. The lengths must match,
// so a prefix never matches.
bool IsOption(const std::wstring& argument, std::wstring_view option) {
  if (argument.size() != option.size()) return false;
  for (std::size_t i = 0; i < option.size(); ++i) {
    if (std::towlower(argument[i]) != option[i]) return false;
  }
  return true;
}

// Decimal digits only, no sign, 1 to 19 of them; "1234" builds up as 1, 12, 123, 1234.
std::optional<std::uintptr_t> ParseHandle(const std::wstring& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uintptr_t value = 0;
  for (const wchar_t digit : text) {
    if (digit < L'0' || digit > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uintptr_t>(digit - L'0');
  }
  return value;
}

}  // namespace

std::optional<SetupCommand> ParseSetupCommand(const std::vector<std::wstring>& arguments) {
  SetupCommand command;
  if (!arguments.empty() && IsOption(arguments[0], L"/finish-removal")) {
    // The size of 3 counts the option itself, the folder and the handle.
    if (arguments.size() != 3 || arguments[1].empty()) return std::nullopt;
    const auto handle = ParseHandle(arguments[2]);
    if (!handle) return std::nullopt;
    command.mode = SetupMode::kFinishRemoval;
    command.quiet = true;
    command.removal_dir = arguments[1];
    command.waited_handle = *handle;
    return command;
  }
  bool seen_uninstall = false;
  bool seen_quiet = false;
  for (const auto& argument : arguments) {
    // A repeated option falls to the else branch and rejects the whole line; an empty list gives
    // the default install command.
    if (IsOption(argument, L"/uninstall") && !seen_uninstall) {
      seen_uninstall = true;
      command.mode = SetupMode::kUninstall;
    } else if (IsOption(argument, L"/quiet") && !seen_quiet) {
      seen_quiet = true;
      command.quiet = true;
    } else {
      return std::nullopt;
    }
  }
  return command;
}

}  // namespace krumel::setup
