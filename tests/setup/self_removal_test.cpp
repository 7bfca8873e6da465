#include "setup/self_removal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

// The helper deletes the uninstaller's file and nothing else, whatever folder it is handed.
TEST(SetupSelfRemoval, DeletesOnlyTheUninstallerAndAnEmptiedFolder) {
  struct Case {
    const char* name;
    bool other_file;  // something the user keeps in the folder
  };
  for (const Case& c :
       {Case{"only the uninstaller", false}, Case{"with a file of the user's", true}}) {
    SetupSandbox sandbox;
    const std::wstring folder = JoinPath(sandbox.root(), L"Krumel");
    std::filesystem::create_directories(folder);
    WriteFileText(JoinPath(folder, L"KrumelSetup.exe"), "MZ setup");
    if (c.other_file) WriteFileText(JoinPath(folder, L"Notizen.txt"), "mine");
    // The uninstaller has ended: the handle it waits for is already signalled.
    HANDLE ended = CreateEventW(nullptr, TRUE, TRUE, nullptr);

    const bool removed = FinishSelfRemoval(ended, folder);
    CloseHandle(ended);

    EXPECT_EQ(removed, !c.other_file) << c.name;
    EXPECT_FALSE(Exists(JoinPath(folder, L"KrumelSetup.exe"))) << c.name;
    EXPECT_EQ(Exists(folder), c.other_file) << c.name;
    if (c.other_file) {
      EXPECT_EQ(ReadFileText(JoinPath(folder, L"Notizen.txt")), "mine");
    }
    EXPECT_TRUE(Exists(sandbox.source_dir())) << c.name;
  }
}

}  // namespace
}  // namespace krumel::setup::testing
