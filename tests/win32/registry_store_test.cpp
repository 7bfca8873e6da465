#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/registry_key.h"
#include "settings/win32/registry_store.h"

namespace krumel {
namespace {

constexpr wchar_t kApplication[] = L"Software\\Krumel";

bool KeyExists(const std::wstring& path) {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.receive()) ==
         ERROR_SUCCESS;
}

// Works on the program's own key in the test's private user hive, which starts and ends empty.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveApplication();
    ASSERT_FALSE(KeyExists(kApplication));
  }
  void TearDown() override { RemoveApplication(); }

  static void RemoveApplication() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kApplication);
    RegDeleteKeyW(HKEY_CURRENT_USER, kApplication);
  }

  RegistryStore store;
};

TEST_F(RegistryStoreTest, SavedValuesReadBack) {
  store.SaveSetting("Startup", "Counter", "12");
  store.SaveSetting("Startup", "Lizenz", "Einverstanden");
  store.SaveSetting("Cookies", "CName1", "zo\xc3\xab@\xce\xa9[1].txt");
  store.SaveSetting("Cookies", "Empty", "");
  EXPECT_EQ(store.GetSetting("Startup", "Counter"), "12");
  EXPECT_EQ(store.GetSetting("Startup", "Lizenz"), "Einverstanden");
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "zo\xc3\xab@\xce\xa9[1].txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Empty"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "Counter"), "") << "sections are apart";

  store.SaveSetting("Startup", "Counter", "13");
  EXPECT_EQ(store.GetSetting("Startup", "Counter"), "13");
}

TEST_F(RegistryStoreTest, KeysAndSectionsMatchWithoutRegardToCase) {
  const struct {
    const char* saved_section;
    const char* saved_key;
    const char* read_section;
    const char* read_key;
  } cases[] = {
      {"Startup", "StartUp", "Startup", "Startup"},
      {"Cookies", "CName2", "Cookies", "Cname2"},
      {"Startup", "IconIfy", "startup", "ICONIFY"},
  };
  for (const auto& c : cases) {
    store.SaveSetting(c.saved_section, c.saved_key, "1");
    EXPECT_EQ(store.GetSetting(c.read_section, c.read_key), "1") << c.saved_key;
    // Saving under the other spelling replaces the value rather than adding a second one.
    store.SaveSetting(c.read_section, c.read_key, "0");
    EXPECT_EQ(store.GetSetting(c.saved_section, c.saved_key), "0") << c.saved_key;
  }
  EXPECT_EQ(store.Values("Startup").size(), 2u);
  EXPECT_EQ(store.Values("Cookies").size(), 1u);
}

TEST_F(RegistryStoreTest, ReadingAMissingKeyGivesTheEmptyTextAndCreatesNothing) {
  EXPECT_EQ(store.GetSetting("Startup", "first"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "");
  EXPECT_TRUE(store.Values("Cookies").empty());
  EXPECT_FALSE(KeyExists(kApplication));

  store.SaveSetting("Startup", "first", "1");
  EXPECT_EQ(store.GetSetting("Startup", "Beep"), "");
  EXPECT_FALSE(KeyExists(std::wstring(kApplication) + L"\\Cookies"));
}

TEST_F(RegistryStoreTest, AValueOfAnotherTypeReadsAsEmpty) {
  store.SaveSetting("Startup", "first", "1");
  RegistryKey section;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Krumel\\Startup", 0, KEY_SET_VALUE,
                          section.receive()),
            ERROR_SUCCESS);
  const DWORD number = 1;
  ASSERT_EQ(RegSetValueExW(section.get(), L"Counter", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&number), sizeof(number)),
            ERROR_SUCCESS);
  EXPECT_EQ(store.GetSetting("Startup", "Counter"), "");
  EXPECT_EQ(store.Values("Startup"),
            (std::vector<std::pair<std::string, std::string>>{{"first", "1"}}));
}

TEST_F(RegistryStoreTest, DeleteSettingRemovesOnlyThatKey) {
  store.SaveSetting("Cookies", "Items", "3");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  store.SaveSetting("Cookies", "CName2", "b.txt");
  EXPECT_TRUE(store.DeleteSetting("Cookies", "cname1"));
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "b.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "3");
  EXPECT_TRUE(store.DeleteSetting("Cookies", "CName1")) << "already gone counts as removed";
  EXPECT_TRUE(store.DeleteSetting("Missing", "CName1"));
}

TEST_F(RegistryStoreTest, DeleteApplicationRemovesEverySectionAndTheKeyItself) {
  store.SaveSetting("Startup", "first", "1");
  store.SaveSetting("Cookies", "Items", "1");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  ASSERT_TRUE(KeyExists(kApplication));

  EXPECT_TRUE(store.DeleteApplication());
  EXPECT_FALSE(KeyExists(kApplication));
  EXPECT_EQ(store.GetSetting("Startup", "first"), "");
  EXPECT_TRUE(store.DeleteApplication()) << "nothing left to delete";
}

TEST_F(RegistryStoreTest, ValuesGivesEveryKeyOfOneSection) {
  store.SaveSetting("Cookies", "Items", "3");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  store.SaveSetting("Cookies", "CName2", std::string(300, 'x'));
  store.SaveSetting("Cookies", std::string(200, 'K'), "long name");
  store.SaveSetting("Startup", "first", "1");

  auto values = store.Values("Cookies");
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{
                        {"CName1", "a.txt"},
                        {"CName2", std::string(300, 'x')},
                        {"Items", "3"},
                        {std::string(200, 'K'), "long name"},
                    }));
}

}  // namespace
}  // namespace krumel
