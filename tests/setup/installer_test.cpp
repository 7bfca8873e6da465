/*
 * Exercises Install against a SetupSandbox: what ends up in the program folder, the shortcut and
 * the control panel entry, how a second install treats settings and the log, and that every
 * failure leaves the sandbox as it was. Each test builds its own sandbox and may change it or its
 * paths before Install runs. It then compares files, registry values, or Snapshots taken before
 * and after the install.
 */
#include "setup/installer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

// Collects each progress text in order; the tests look at the first text, the last, and for
// failures the closing rollback text.
class RecordedSteps final : public SetupProgress {
 public:
  void Step(std::wstring_view text) override { steps.emplace_back(text); }
  std::vector<std::wstring> steps;
};

SetupOutcome InstallInto(const SetupSandbox& sandbox) {
  NoProgress progress;
  return Install(sandbox.request(), progress);
}

TEST(SetupInstall, CopiesTheProgramFolderAndTheUninstaller) {
  SetupSandbox sandbox;
  RecordedSteps progress;
  const SetupOutcome outcome = Install(sandbox.request(), progress);

  ASSERT_TRUE(outcome.ok) << std::filesystem::path(outcome.message).string();
  for (const wchar_t* name :
       {L"Krumel.exe", L"Lizenz.txt", L"del.wav", L"KrumelSetup.exe", L"KrumelBridge.exe",
        L"Krumel-Firefox.xpi", L"Browser-Erweiterung\\manifest.json",
        L"Browser-Erweiterung\\icons\\16.png"}) {
    EXPECT_EQ(ReadFileText(sandbox.installed(name)),
              ReadFileText(JoinPath(sandbox.source_dir(), name)))
        << std::filesystem::path(name).string();
  }
  // Nothing else in the folder but the bridge's two host manifests: no backups, no log.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.paths().install_dir), {}), 9);
  ASSERT_FALSE(progress.steps.empty());
  // The first step must contain the full program folder path.
  EXPECT_NE(progress.steps.front().find(sandbox.paths().install_dir), std::wstring::npos);
  EXPECT_EQ(progress.steps.back(), L"Fertig.");
}

TEST(SetupInstall, ShortcutInTheProgramsFolderLeadsToTheInstalledProgram) {
  SetupSandbox sandbox;
  ASSERT_TRUE(InstallInto(sandbox).ok);

  // Exactly the file the options dialog copies into the start-up folder.
  const std::wstring link = sandbox.paths().programs_dir + L"\\Krumel's.lnk";
  ASSERT_TRUE(Exists(link));
  const ShortcutTarget target = ReadShortcut(link);
  EXPECT_TRUE(SamePath(target.path, sandbox.installed(L"Krumel.exe")))
      << std::filesystem::path(target.path).string();
  // The working folder must be the program folder, and the icon must come from Krumel.exe.
  EXPECT_TRUE(SamePath(target.working_folder, sandbox.paths().install_dir));
  EXPECT_TRUE(SamePath(target.icon_file, sandbox.installed(L"Krumel.exe")));
}

TEST(SetupInstall, RegistersTheControlPanelEntry) {
  SetupSandbox sandbox;
  ASSERT_TRUE(InstallInto(sandbox).ok);

  const std::wstring& key = sandbox.paths().uninstall_key;
  const std::wstring dir = sandbox.paths().install_dir;
  EXPECT_EQ(ReadText(key, L"DisplayName"), L"Krumel's");
  EXPECT_EQ(ReadText(key, L"DisplayVersion"), L"1.01");
  EXPECT_EQ(ReadText(key, L"DisplayIcon"), dir + L"\\Krumel.exe");
  EXPECT_EQ(ReadText(key, L"InstallLocation"), dir);
  EXPECT_NE(ReadText(key, L"Publisher"), L"<missing>");
  EXPECT_EQ(ReadText(key, L"UninstallString"), L"\"" + dir + L"\\KrumelSetup.exe\" /uninstall");
  EXPECT_EQ(ReadText(key, L"QuietUninstallString"),
            L"\"" + dir + L"\\KrumelSetup.exe\" /uninstall /quiet");
  // With both set to 1 the control panel offers only removal.
  EXPECT_EQ(ReadNumber(key, L"NoModify"), 1);
  EXPECT_EQ(ReadNumber(key, L"NoRepair"), 1);
  // 15 + 21 + 3000 + 8 bytes of the program's fixture files and 9 + 6 + 2 + 3 of the bridge's and
  // the extension's: 3064 bytes, rounded up to 3 KB.
  EXPECT_EQ(ReadNumber(key, L"EstimatedSize"), 3);
  // Nothing is written to the settings: the program's first start does that.
  EXPECT_EQ(ReadText(sandbox.paths().settings_key, L"first"), L"<missing>");
}

TEST(SetupInstall, OverAnInstallationReplacesTheProgramAndKeepsSettingsAndLog) {
  SetupSandbox sandbox;
  ASSERT_TRUE(InstallInto(sandbox).ok);
  // The settings the installed program would write, a log in the program folder and a newer
  // Krumel.exe in the source: the reinstall must replace only the program.
  const std::wstring startup_key = sandbox.paths().settings_key + L"\\Startup";
  WriteText(startup_key, L"first", L"1");
  WriteText(startup_key, L"Counter", L"42");
  WriteFileText(sandbox.installed(L"Cookies.log"), "a.txt wurde angelegt am: 1.2.2026\r\n");
  WriteFileText(JoinPath(sandbox.source_dir(), L"Krumel.exe"), "MZ program, newer");

  const SetupOutcome outcome = InstallInto(sandbox);

  ASSERT_TRUE(outcome.ok) << std::filesystem::path(outcome.message).string();
  EXPECT_EQ(ReadFileText(sandbox.installed(L"Krumel.exe")), "MZ program, newer");
  EXPECT_EQ(ReadFileText(sandbox.installed(L"Cookies.log")),
            "a.txt wurde angelegt am: 1.2.2026\r\n");
  EXPECT_EQ(ReadText(startup_key, L"first"), L"1");
  EXPECT_EQ(ReadText(startup_key, L"Counter"), L"42");
  // The replaced files' backups are gone once the install stands.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.paths().install_dir), {}),
            10);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.paths().programs_dir), {}),
            2);  // the shortcut and the start-up folder
  EXPECT_TRUE(
      SamePath(ReadShortcut(sandbox.programs_link()).path, sandbox.installed(L"Krumel.exe")));
}

TEST(SetupInstall, FromTheProgramFolderItselfKeepsItsFiles) {
  SetupSandbox sandbox;
  ASSERT_TRUE(InstallInto(sandbox).ok);
  // Source and target are the same folder, so each file is copied onto itself; the checks show it
  // keeps its content instead of being emptied or lost.
  InstallRequest again = sandbox.request();
  again.source_dir = sandbox.paths().install_dir;
  again.setup_exe = sandbox.installed(L"KrumelSetup.exe");
  NoProgress progress;

  ASSERT_TRUE(Install(again, progress).ok);
  EXPECT_EQ(ReadFileText(sandbox.installed(L"Krumel.exe")), "MZ program, new");
  EXPECT_EQ(ReadFileText(sandbox.installed(L"KrumelSetup.exe")), "MZ setup");
}

// A failure at any step undoes all steps before it: files, folders, shortcut and registry are
// exactly as they were.
struct BrokenStep {
  // name labels the case in gtest's output; break_it damages the sandbox or its paths before the
  // baseline snapshot; named_in_message must appear in Install's failure message.
  const char* name;
  std::function<void(SetupSandbox&)> break_it;
  const wchar_t* named_in_message;
};

void PrintTo(const BrokenStep& step, std::ostream* out) {
  *out << step.name;
}

class SetupInstallFailure : public ::testing::TestWithParam<BrokenStep> {};

TEST_P(SetupInstallFailure, RollsBackEveryDoneStep) {
  SetupSandbox sandbox;
  GetParam().break_it(sandbox);
  // Taken after the damage, so the damaged state itself is what must come back.
  const auto before = sandbox.Snapshot();
  RecordedSteps progress;

  const SetupOutcome outcome = Install(sandbox.request(), progress);

  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.message.find(GetParam().named_in_message), std::wstring::npos)
      << std::filesystem::path(outcome.message).string();
  // Every failure message also says "nicht installiert", and the last progress step is the
  // rollback notice.
  EXPECT_NE(outcome.message.find(L"nicht installiert"), std::wstring::npos);
  EXPECT_EQ(progress.steps.back(), L"R\u00FCckg\u00E4ngig gemacht.");
  EXPECT_EQ(sandbox.Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SetupInstallFailure,
    ::testing::Values(
        BrokenStep{"ProgramFolderIsAFile",
                   [](SetupSandbox& sandbox) {
                     std::filesystem::create_directories(FolderOf(sandbox.paths().install_dir));
                     // A file stands at the program folder's own path, with the folder above it in
                     // place.
                     WriteFileText(sandbox.paths().install_dir, "not a folder");
                   },
                   L"Programmordner"},
        BrokenStep{"ProgramFolderBelowAFile",
                   [](SetupSandbox& sandbox) {
                     // A file named LocalAppData at the sandbox root blocks creating the program
                     // folder below it.
                     WriteFileText(JoinPath(sandbox.root(), L"LocalAppData"), "not a folder");
                   },
                   L"Programmordner"},
        BrokenStep{"SourceFileMissing",
                   [](SetupSandbox& sandbox) {
                     DeleteFileW(JoinPath(sandbox.source_dir(), L"del.wav").c_str());
                   },
                   L"del.wav"},
        BrokenStep{"ShortcutNameTakenByAFolder",
                   [](SetupSandbox& sandbox) {
                     std::filesystem::create_directories(sandbox.programs_link());
                   },
                   L"Verkn\u00FCpfung"},
        BrokenStep{"ProgramsFolderCannotBeMade",
                   [](SetupSandbox& sandbox) {
                     WriteFileText(JoinPath(sandbox.root(), L"Blocker"), "a file");
                     // paths() gives a changeable reference; the Programs folder is moved below a
                     // file, so it cannot be created.
                     sandbox.paths().programs_dir = JoinPath(sandbox.root(), L"Blocker\\Programs");
                   },
                   L"Verkn\u00FCpfung"},
        BrokenStep{"ExtensionMissing",
                   [](SetupSandbox& sandbox) {
                     std::filesystem::remove_all(
                         JoinPath(sandbox.source_dir(), L"Browser-Erweiterung"));
                   },
                   L"Browser-Erweiterung"},
        BrokenStep{"FirefoxPackageMissing",
                   [](SetupSandbox& sandbox) {
                     DeleteFileW(JoinPath(sandbox.source_dir(), L"Krumel-Firefox.xpi").c_str());
                   },
                   L"Krumel-Firefox.xpi"},
        BrokenStep{"HostManifestNameTakenByAFolder",
                   [](SetupSandbox& sandbox) {
                     // A folder at the Firefox manifest's path makes writing that manifest fail;
                     // the message is expected to name Browser-Erweiterung.
                     std::filesystem::create_directories(
                         sandbox.installed(L"de.krumel.bridge.firefox.json"));
                   },
                   L"Browser-Erweiterung"},
        BrokenStep{
            "HostKeyCannotBeWritten",
            [](SetupSandbox& sandbox) { sandbox.paths().software_key += std::wstring(300, L'x'); },
            L"NativeMessagingHosts"},
        BrokenStep{"EntryCannotBeWritten",
                   [](SetupSandbox& sandbox) {
                     // No registry key name may be that long.
                     sandbox.paths().uninstall_key += std::wstring(300, L'x');
                   },
                   L"Softwareliste"}),
    [](const ::testing::TestParamInfo<BrokenStep>& step) { return step.param.name; });

TEST(SetupInstall, FailureOverAnInstallationRestoresTheEarlierOne) {
  SetupSandbox sandbox;
  ASSERT_TRUE(InstallInto(sandbox).ok);
  WriteText(sandbox.paths().settings_key + L"\\Startup", L"first", L"1");
  WriteFileText(sandbox.installed(L"Cookies.log"), "log\r\n");
  // An older DisplayVersion makes the earlier entry's values differ from those a fresh install
  // writes.
  WriteText(sandbox.paths().uninstall_key, L"DisplayVersion", L"1.00");
  WriteFileText(JoinPath(sandbox.source_dir(), L"Krumel.exe"), "MZ program, newer");
  WriteFileText(JoinPath(sandbox.source_dir(), L"KrumelSetup.exe"), "MZ setup, newer");
  const auto before = sandbox.Snapshot();
  // The entry is the last step: a failure there has to undo every file and the shortcut.
  sandbox.paths().uninstall_key += std::wstring(300, L'x');

  EXPECT_FALSE(InstallInto(sandbox).ok);

  // Removes the 300 characters again, so the sandbox's paths match those in effect when before was
  // taken.
  sandbox.paths().uninstall_key.resize(sandbox.paths().uninstall_key.size() - 300);
  EXPECT_EQ(sandbox.Snapshot(), before);
  // The earlier Krumel.exe, not the newer copy in the source, must be back in place.
  EXPECT_EQ(ReadFileText(sandbox.installed(L"Krumel.exe")), "MZ program, new");
}

}  // namespace
}  // namespace krumel::setup::testing
