// The bridge's registration with the browsers, as the setup writes it and its removal takes it
// away. The extension's IDs come from the extension's own files (extension/manifest.json and
// extension/IDS.md, read by the build), not from the program's constants.
#include "setup/bridge_registration_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "setup/installer.h"
#include "setup/uninstall_entry.h"
#include "setup/uninstaller.h"
#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

// The three Chromium-family browsers' host keys, each placed under the sandbox's software key
// through host_key; all three must name the one Chromium manifest, while Firefox has its own key
// and manifest.
constexpr const wchar_t* kChromiumKeys[] = {
    L"Google\\Chrome\\NativeMessagingHosts\\de.krumel.bridge",
    L"Microsoft\\Edge\\NativeMessagingHosts\\de.krumel.bridge",
    L"Chromium\\NativeMessagingHosts\\de.krumel.bridge",
};
constexpr const wchar_t* kFirefoxKey = L"Mozilla\\NativeMessagingHosts\\de.krumel.bridge";

// Keeps every progress text Install reports, in order, so a test can count the steps that mention
// a skipped key.
class RecordedSteps final : public SetupProgress {
 public:
  void Step(std::wstring_view text) override { steps.emplace_back(text); }
  std::vector<std::wstring> steps;
};

// Only used to stream wide paths and key names into gtest failure messages.
std::string Narrow(const std::wstring& text) {
  return ToUtf8(text);
}

// A path as a JSON string holds it.
std::string JsonPath(const std::wstring& path) {
  // Doubles each backslash and wraps the result in quotes, the form searched for in the manifest's
  // "path" field; C:\K\b.exe becomes "C:\\K\\b.exe".
  std::string escaped;
  for (const char c : Narrow(path)) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return "\"" + escaped + "\"";
}

SetupOutcome InstallInto(const SetupSandbox& sandbox, SetupProgress& progress) {
  return Install(sandbox.request(), progress);
}

TEST(BridgeRegistration, OneManifestPerFamilyNamesTheInstalledBridgeAndOnlyTheExtension) {
  SetupSandbox sandbox;
  NoProgress progress;
  ASSERT_TRUE(InstallInto(sandbox, progress).ok);

  const std::string chromium = ReadFileText(sandbox.installed(L"de.krumel.bridge.chromium.json"));
  const std::string firefox = ReadFileText(sandbox.installed(L"de.krumel.bridge.firefox.json"));
  const std::string bridge = JsonPath(sandbox.installed(L"KrumelBridge.exe"));
  // Both manifests must agree on host name, bridge path and stdio; the search strings include the
  // exact spacing and the comma after the path, so a change in the manifest's layout fails this
  // test.
  for (const std::string* manifest : {&chromium, &firefox}) {
    EXPECT_NE(manifest->find("\"name\": \"de.krumel.bridge\""), std::string::npos) << *manifest;
    EXPECT_NE(manifest->find("\"path\": " + bridge + ","), std::string::npos) << *manifest;
    EXPECT_NE(manifest->find("\"type\": \"stdio\""), std::string::npos) << *manifest;
  }
  EXPECT_NE(chromium.find("\"allowed_origins\": [\"chrome-extension://" KRUMEL_CHROMIUM_ID "/\"]"),
            std::string::npos)
      << chromium;
  // A Chromium manifest may carry neither the Gecko ID nor Firefox's allowed_extensions field, and
  // the Firefox checks below demand the reverse.
  EXPECT_EQ(chromium.find(KRUMEL_GECKO_ID), std::string::npos);
  EXPECT_EQ(chromium.find("allowed_extensions"), std::string::npos);
  EXPECT_NE(firefox.find("\"allowed_extensions\": [\"" KRUMEL_GECKO_ID "\"]"), std::string::npos)
      << firefox;
  EXPECT_EQ(firefox.find(KRUMEL_CHROMIUM_ID), std::string::npos);
  EXPECT_EQ(firefox.find("allowed_origins"), std::string::npos);
}

TEST(BridgeRegistration, FourBrowsersKeysNameTheirFamilysManifest) {
  SetupSandbox sandbox;
  NoProgress progress;
  ASSERT_TRUE(InstallInto(sandbox, progress).ok);

  // ReadText with an empty value name reads the key's default value, which must be the full path
  // of the family's manifest.
  for (const wchar_t* key : kChromiumKeys) {
    EXPECT_EQ(ReadText(sandbox.host_key(key), L""),
              sandbox.installed(L"de.krumel.bridge.chromium.json"))
        << Narrow(key);
  }
  EXPECT_EQ(ReadText(sandbox.host_key(kFirefoxKey), L""),
            sandbox.installed(L"de.krumel.bridge.firefox.json"));
}

TEST(BridgeRegistration, RemovalTakesKeysManifestsBridgeAndExtension) {
  SetupSandbox sandbox;
  // Taken before the install, so the removal is judged against the untouched sandbox.
  const auto before = sandbox.Snapshot();
  NoProgress progress;
  ASSERT_TRUE(InstallInto(sandbox, progress).ok);
  ASSERT_TRUE(RegistryKeyExists(sandbox.host_key(kFirefoxKey)));

  const UninstallOutcome outcome = Uninstall({sandbox.paths(), false, L""}, progress);

  ASSERT_TRUE(outcome.ok) << Narrow(outcome.message);
  for (const wchar_t* key : kChromiumKeys) {
    EXPECT_FALSE(RegistryKeyExists(sandbox.host_key(key))) << Narrow(key);
  }
  EXPECT_FALSE(RegistryKeyExists(sandbox.host_key(kFirefoxKey)));
  EXPECT_FALSE(Exists(sandbox.paths().install_dir));
  auto after = sandbox.Snapshot();
  // Only these two parent folders may differ after removal; any other difference from the first
  // snapshot fails the comparison.
  after.erase(L"LocalAppData");
  after.erase(L"LocalAppData\\Programs");
  EXPECT_EQ(after, before);
}

TEST(BridgeRegistration, AnotherProgramsKeyIsNeverTouched) {
  SetupSandbox sandbox;
  // Edge's key is claimed beforehand by another program's manifest path and an extra value.
  const std::wstring theirs = sandbox.host_key(kChromiumKeys[1]);
  WriteText(theirs, L"", L"C:\\Other\\host.json");
  WriteText(theirs, L"Note", L"theirs");
  // A key without a value is no trace of Krumel's either.
  WriteText(sandbox.host_key(kFirefoxKey), L"Note", L"empty");
  RecordedSteps progress;

  ASSERT_TRUE(InstallInto(sandbox, progress).ok);

  EXPECT_EQ(ReadText(theirs, L""), L"C:\\Other\\host.json");
  // The Firefox key held only a Note value, yet its default value stays unset ("<missing>" is what
  // ReadText gives for an absent value), while Chrome's free key is written.
  EXPECT_EQ(ReadText(sandbox.host_key(kFirefoxKey), L""), L"<missing>");
  EXPECT_EQ(ReadText(sandbox.host_key(kChromiumKeys[0]), L""),
            sandbox.installed(L"de.krumel.bridge.chromium.json"));
  // Each skipped key must be reported once: Edge's and Firefox's give two steps containing
  // "anderen Programms".
  int told = 0;
  for (const auto& step : progress.steps) {
    if (step.find(L"anderen Programms") != std::wstring::npos) ++told;
  }
  EXPECT_EQ(told, 2);

  NoProgress quiet;
  // Removal must delete only the keys Install wrote: both foreign keys keep every value, and
  // Chrome's key goes.
  ASSERT_TRUE(Uninstall({sandbox.paths(), false, L""}, quiet).ok);
  EXPECT_EQ(ReadText(theirs, L""), L"C:\\Other\\host.json");
  EXPECT_EQ(ReadText(theirs, L"Note"), L"theirs");
  EXPECT_EQ(ReadText(sandbox.host_key(kFirefoxKey), L"Note"), L"empty");
  EXPECT_FALSE(RegistryKeyExists(sandbox.host_key(kChromiumKeys[0])));
}

TEST(BridgeRegistration, InstallOverAnInstallationKeepsItsOwnKeys) {
  SetupSandbox sandbox;
  NoProgress progress;
  ASSERT_TRUE(InstallInto(sandbox, progress).ok);
  ASSERT_TRUE(InstallInto(sandbox, progress).ok);
  // After the second install the Firefox key still names Krumel's own manifest, and that manifest
  // still exists with its stdio content, so installing over an installation keeps its
  // registration.
  EXPECT_EQ(ReadText(sandbox.host_key(kFirefoxKey), L""),
            sandbox.installed(L"de.krumel.bridge.firefox.json"));
  EXPECT_NE(ReadFileText(sandbox.installed(L"de.krumel.bridge.firefox.json")).find("stdio"),
            std::string::npos);
}

TEST(BridgeRegistration, WithoutABridgeTheExtensionIsInstalledAndNothingRegistered) {
  SetupSandbox sandbox;
  // Without the bridge in the source folder, install still succeeds and copies the extension and
  // the Firefox package, but writes no manifest and no browser key.
  DeleteFileW(JoinPath(sandbox.source_dir(), L"KrumelBridge.exe").c_str());
  NoProgress progress;
  ASSERT_TRUE(InstallInto(sandbox, progress).ok);

  EXPECT_TRUE(Exists(sandbox.installed(L"Browser-Erweiterung\\manifest.json")));
  EXPECT_TRUE(Exists(sandbox.installed(L"Krumel-Firefox.xpi")));
  EXPECT_FALSE(Exists(sandbox.installed(L"KrumelBridge.exe")));
  EXPECT_FALSE(Exists(sandbox.installed(L"de.krumel.bridge.chromium.json")));
  EXPECT_FALSE(Exists(sandbox.installed(L"de.krumel.bridge.firefox.json")));
  for (const wchar_t* key : kChromiumKeys) {
    EXPECT_FALSE(RegistryKeyExists(sandbox.host_key(key))) << Narrow(key);
  }
  EXPECT_FALSE(RegistryKeyExists(sandbox.host_key(kFirefoxKey)));
}

}  // namespace
}  // namespace krumel::setup::testing
