/*
 * Checks ParseSetupCommand's mapping from argument lists to a mode, a quiet flag and, for
 * finish-removal, a folder and a handle, and that it yields no value for any list it does not
 * accept.
 */
#include "setup/command_line.h"

#include <gtest/gtest.h>

namespace krumel::setup {
namespace {

TEST(SetupCommandLine, ReadsTheModesScriptsAndTheControlPanelUse) {
  struct Case {
    std::vector<std::wstring> arguments;
    SetupMode mode;
    bool quiet;
  };
  // An empty list means an interactive install; as the last case shows, the order and the letter
  // case of the switches do not matter.
  const Case cases[] = {
      {{}, SetupMode::kInstall, false},
      {{L"/quiet"}, SetupMode::kInstall, true},
      {{L"/uninstall"}, SetupMode::kUninstall, false},
      {{L"/uninstall", L"/quiet"}, SetupMode::kUninstall, true},
      {{L"/QUIET", L"/Uninstall"}, SetupMode::kUninstall, true},
  };
  for (const Case& c : cases) {
    const auto command = ParseSetupCommand(c.arguments);
    ASSERT_TRUE(command.has_value()) << c.arguments.size();
    EXPECT_EQ(command->mode, c.mode);
    EXPECT_EQ(command->quiet, c.quiet);
  }
}

TEST(SetupCommandLine, RefusesWhatItDoesNotKnow) {
  // Rejected: an unknown switch, a switch without its slash, a repeated switch, a stray path,
  // finish-removal with a missing, non-numeric or empty part, and finish-removal mixed with
  // another mode.
  const std::vector<std::wstring> cases[] = {
      {L"/silent"},
      {L"uninstall"},
      {L"/quiet", L"/quiet"},
      {L"/quiet", L"C:\\Ziel"},
      {L"/finish-removal", L"C:\\Programme\\Krumel"},
      {L"/finish-removal", L"C:\\Programme\\Krumel", L"12x"},
      {L"/finish-removal", L"", L"12"},
      {L"/uninstall", L"/finish-removal", L"C:\\Programme\\Krumel", L"12"},
  };
  for (const auto& arguments : cases) {
    EXPECT_FALSE(ParseSetupCommand(arguments).has_value()) << arguments.size();
  }
}

TEST(SetupCommandLine, FinishRemovalTakesTheFolderAndTheHandle) {
  const auto command =
      ParseSetupCommand({L"/finish-removal", L"C:\\Users\\Ich\\Programs\\Krumel", L"484"});
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->mode, SetupMode::kFinishRemoval);
  EXPECT_EQ(command->removal_dir, L"C:\\Users\\Ich\\Programs\\Krumel");
  // The handle is read as a decimal number, so "484" gives 484.
  EXPECT_EQ(command->waited_handle, 484u);
}

}  // namespace
}  // namespace krumel::setup
