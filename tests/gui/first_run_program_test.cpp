// The program file itself on its first start: the start-up dialog shows, and refusing or closing
// it ends the process without writing anything.
#include <gtest/gtest.h>

#include <string>

#include "first_run_test_support.h"
#include "platform/win32/scoped_handle.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

// The folder of the running test executable (the part before its last backslash), then
// ..\dist\Krumel.exe relative to it.
std::wstring ProgramPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder.resize(folder.find_last_of(L'\\'));
  return folder + L"\\..\\dist\\Krumel.exe";
}

class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::DeleteApplicationKey();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Quoted so a path with spaces is taken as one program name.
    std::wstring command = L"\"" + ProgramPath() + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &info));
    process_.Reset(info.hProcess);
    // Only the process handle is needed; the thread handle is closed at once.
    CloseHandle(info.hThread);
    // Waits up to twenty seconds for the start-up dialog to appear and become visible.
    ASSERT_TRUE(testing::PumpUntil(
        [this] {
          dialog_ = FindWindowW(nullptr, L"Krumel's SETUP");
          return dialog_ != nullptr && IsWindowVisible(dialog_);
        },
        std::chrono::seconds(20)));
  }

  void TearDown() override {
    // A process still running when the test ends is killed, so a failed test does not leave it
    // behind.
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 1);
    }
  }

  // The exit code once the process has ended, or -1 when it still runs after twenty seconds.
  long ExitCode() {
    if (WaitForSingleObject(process_.get(), 20000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return static_cast<long>(code);
  }

  HWND Child(const wchar_t* caption) const {
    return FindWindowExW(dialog_, nullptr, nullptr, caption);
  }

  UniqueHandle process_;
  HWND dialog_ = nullptr;
};

TEST_F(FirstStart, AbbrechenEndsTheProgramAndTheStoreStaysEmpty) {
  const HWND agree =
      Child(L"Ja, ich habe die Lizenz-Bedingungen gelesen und bin damit einverstanden");
  const HWND cancel = Child(L"Abbrechen");
  ASSERT_NE(agree, nullptr);
  ASSERT_NE(cancel, nullptr);
  SendMessageW(agree, BM_CLICK, 0, 0);
  // Posted, so this thread does not wait on a window whose process ends while handling the click;
  // the end is seen through ExitCode.
  PostMessageW(cancel, BM_CLICK, 0, 0);
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(testing::ApplicationKeyExists());
}

TEST_F(FirstStart, CloseBoxEndsTheProgramAndTheStoreStaysEmpty) {
  // The close box alone, without agreeing first, must also end the process with code 0.
  PostMessageW(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(testing::ApplicationKeyExists());
}

}  // namespace
}  // namespace krumel
