/*
 * Tests the native-messaging host registration helpers: the manifest text for each browser family,
 * its file name, the registry keys it goes under, the comparison of paths, and
 * RemoveBridgeRegistration. That removal runs against FakeHostKeys and RecordedDeletes, so the
 * test can see which keys and files it takes away.
 */
#include "settings/bridge_registration.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/file_system_stubs.h"

namespace krumel {
namespace {

TEST(HostManifest, NamesTheBridgeAndAdmitsOnlyTheFamilysExtension) {
  // Apart from the path, the two texts differ only in the last field: kChromium lists an allowed
  // origin, kFirefox an allowed extension.
  EXPECT_EQ(HostManifestText(BrowserFamily::kChromium, "C:\\P\\KrumelBridge.exe"),
            "{\n"
            "  \"name\": \"de.krumel.bridge\",\n"
            "  \"description\": \"Krumel's: Verbindung zur Browser-Erweiterung\",\n"
            "  \"path\": \"C:\\\\P\\\\KrumelBridge.exe\",\n"
            "  \"type\": \"stdio\",\n"
            "  \"allowed_origins\": [\"chrome-extension://hdhaallipdfilgigiggfbkgjjahpghbh/\"]\n"
            "}\n");
  EXPECT_EQ(HostManifestText(BrowserFamily::kFirefox, "C:\\P\\KrumelBridge.exe"),
            "{\n"
            "  \"name\": \"de.krumel.bridge\",\n"
            "  \"description\": \"Krumel's: Verbindung zur Browser-Erweiterung\",\n"
            "  \"path\": \"C:\\\\P\\\\KrumelBridge.exe\",\n"
            "  \"type\": \"stdio\",\n"
            "  \"allowed_extensions\": [\"krumel@krumel.de\"]\n"
            "}\n");
}

TEST(HostManifest, PathIsAJsonStringWhateverItHolds) {
  struct Case {
    const char* path;
    const char* written;
  };
  for (const Case& c : {
           Case{"C:\\Users\\J\xC3\xB6rg\\K.exe", "\"C:\\\\Users\\\\J\xC3\xB6rg\\\\K.exe\""},
           Case{"C:\\a\"b\\K.exe", "\"C:\\\\a\\\"b\\\\K.exe\""},
           Case{"C:\\a\tb\x01\\K.exe", "\"C:\\\\a\\u0009b\\u0001\\\\K.exe\""},
       }) {
    const std::string text = HostManifestText(BrowserFamily::kFirefox, c.path);
    EXPECT_NE(text.find(std::string("\"path\": ") + c.written + ",\n"), std::string::npos) << text;
  }
}

TEST(HostManifest, OneFilePerFamily) {
  EXPECT_EQ(HostManifestName(BrowserFamily::kChromium), "de.krumel.bridge.chromium.json");
  EXPECT_EQ(HostManifestName(BrowserFamily::kFirefox), "de.krumel.bridge.firefox.json");
}

TEST(HostManifest, KeysAreTheFourBrowsersOwnUnderTheHostName) {
  std::set<std::string_view> keys;
  int firefox = 0;
  // Exactly four distinct subkeys, each ending in the host name, and exactly one of them belongs
  // to kFirefox.
  for (const HostKey& key : kHostKeys) {
    keys.insert(key.below_software);
    EXPECT_TRUE(key.below_software.ends_with("\\NativeMessagingHosts\\de.krumel.bridge"))
        << key.below_software;
    if (key.family == BrowserFamily::kFirefox) {
      ++firefox;
      EXPECT_TRUE(key.below_software.starts_with("Mozilla\\"));
    }
  }
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_EQ(firefox, 1);
}

TEST(HostManifest, SameFileComparesAsWindowsDoes) {
  struct Case {
    const char* value;
    const char* path;
    bool same;
  };
  // Letter case is ignored and '/' equals '\', but a trailing space makes a different file, and
  // two empty strings never name the same file.
  for (const Case& c :
       {Case{"C:\\P\\m.json", "C:\\P\\m.json", true}, Case{"c:\\p\\M.JSON", "C:\\P\\m.json", true},
        Case{"C:/P/m.json", "C:\\P\\m.json", true},
        Case{"C:\\Other\\m.json", "C:\\P\\m.json", false},
        Case{"C:\\P\\m.json ", "C:\\P\\m.json", false}, Case{"", "", false}}) {
    EXPECT_EQ(NamesSameFile(c.value, c.path), c.same) << c.value << " / " << c.path;
  }
}

// The registry as a map of key to default value, recording what is deleted.
class FakeHostKeys final : public HostKeyRegistry {
 public:
  // A key that is absent gives nullopt.
  std::optional<std::string> DefaultValue(std::string_view key) override {
    const auto found = values.find(std::string(key));
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  // A key in undeletable fails and keeps its value.
  bool DeleteKey(std::string_view key) override {
    if (undeletable.contains(std::string(key))) return false;
    values.erase(std::string(key));
    return true;
  }
  std::map<std::string, std::string> values;
  std::set<std::string> undeletable;
};

class RecordedDeletes final : public testing::NoFiles {
 public:
  // Records every path asked for and answers each one with the same status.
  FileStatus Delete(const std::string& path) override {
    deleted.push_back(path);
    return answer;
  }
  std::vector<std::string> deleted;
  FileStatus answer = FileStatus::kOk;
};

// Paths below Software, matching the entries of kHostKeys.
constexpr const char* kChrome = "Google\\Chrome\\NativeMessagingHosts\\de.krumel.bridge";
constexpr const char* kEdge = "Microsoft\\Edge\\NativeMessagingHosts\\de.krumel.bridge";
constexpr const char* kChromium = "Chromium\\NativeMessagingHosts\\de.krumel.bridge";
constexpr const char* kFirefox = "Mozilla\\NativeMessagingHosts\\de.krumel.bridge";

TEST(BridgeRemoval, TakesOnlyKeysThatNameThisFoldersManifests) {
  FakeHostKeys registry;
  // Edge's value differs only in letter case, so its key is removed too. The other.host key is not
  // in kHostKeys and is never looked at.
  registry.values = {
      {kChrome, "C:\\P\\de.krumel.bridge.chromium.json"},
      {kEdge, "c:\\p\\DE.KRUMEL.BRIDGE.CHROMIUM.JSON"},
      // Another program registered this name for Chromium; its key stays.
      {kChromium, "C:\\Other\\host.json"},
      {kFirefox, "C:\\P\\de.krumel.bridge.firefox.json"},
      {"Google\\Chrome\\NativeMessagingHosts\\other.host", "C:\\P\\de.krumel.bridge.chromium.json"},
  };
  RecordedDeletes files;

  EXPECT_TRUE(RemoveBridgeRegistration(registry, files, "C:\\P"));

  EXPECT_EQ(registry.values,
            (std::map<std::string, std::string>{{kChromium, "C:\\Other\\host.json"},
                                                {"Google\\Chrome\\NativeMessagingHosts\\other.host",
                                                 "C:\\P\\de.krumel.bridge.chromium.json"}}));
  // Each manifest is deleted once, the chromium one first.
  EXPECT_EQ(files.deleted, (std::vector<std::string>{"C:\\P\\de.krumel.bridge.chromium.json",
                                                     "C:\\P\\de.krumel.bridge.firefox.json"}));
}

TEST(BridgeRemoval, AChromiumManifestNamedUnderFirefoxIsNotOurs) {
  FakeHostKeys registry;
  // A key counts only when it names the manifest of its own family, so this one stays.
  registry.values = {{kFirefox, "C:\\P\\de.krumel.bridge.chromium.json"}};
  RecordedDeletes files;
  EXPECT_TRUE(RemoveBridgeRegistration(registry, files, "C:\\P"));
  EXPECT_EQ(registry.values.size(), 1u);
}

TEST(BridgeRemoval, SaysWhenSomethingStays) {
  struct Case {
    const char* name;
    bool key_stuck;
    FileStatus file;
    bool all_gone;
  };
  // kNotFound counts as gone. A stuck key or a failed delete makes the result false.
  for (const Case& c : {Case{"nothing there", false, FileStatus::kNotFound, true},
                        Case{"key stuck", true, FileStatus::kOk, false},
                        Case{"file stuck", false, FileStatus::kFailed, false}}) {
    FakeHostKeys registry;
    registry.values = {{kChrome, "C:\\P\\de.krumel.bridge.chromium.json"}};
    if (c.key_stuck) registry.undeletable.insert(kChrome);
    RecordedDeletes files;
    files.answer = c.file;
    EXPECT_EQ(RemoveBridgeRegistration(registry, files, "C:\\P"), c.all_gone) << c.name;
    // A stuck key does not keep the files, nor a stuck file the other keys.
    EXPECT_EQ(files.deleted.size(), 2u) << c.name;
  }
}

}  // namespace
}  // namespace krumel
