/*
 * Checks the registry-backed settings store and the protected list against the real registry below
 * HKEY_CURRENT_USER. The fixture removes the program's key before and after each test, so every
 * test builds its own values. It saves through RegistryStore, or writes raw values of other types
 * with the registry functions, and then reads them back through the store or through
 * ProtectedList::Read. Change counts arrive on the system's schedule, so they are polled.
 * LockedSection makes a section exist but stay unreadable for one scope.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/registry_key.h"
#include "cookies/protected_list.h"
#include "settings/win32/registry_store.h"

namespace krumel {
namespace {

// Same path the raw registry calls below use with "\\Startup" and "\\Cookies" appended, so it must
// stay in step with where RegistryStore writes.
constexpr wchar_t kApplication[] = L"Software\\Krumel";

// The tests do not rely on the order Values returns; sorting both sides by key makes the
// comparison order-free.
bool ByKey(const StoredValue& a, const StoredValue& b) {
  return a.key < b.key;
}

// True only when the key opens for reading, so a key that exists but refuses reading also counts
// as absent here.
bool KeyExists(const std::wstring& path) {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.receive()) ==
         ERROR_SUCCESS;
}

// Works on the program's own key in the test's private user hive, which starts and ends empty.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears leftovers from an earlier run that stopped early; the assertion stops the test if
    // they could not be removed.
    RemoveApplication();
    ASSERT_FALSE(KeyExists(kApplication));
  }
  void TearDown() override { RemoveApplication(); }

  // Both calls ignore failure, so removing a key that is already gone does no harm.
  static void RemoveApplication() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kApplication);
    RegDeleteKeyW(HKEY_CURRENT_USER, kApplication);
  }

  RegistryStore store;
};

// The system tells of a change on its own schedule: asks until the count differs from `seen`.
bool ChangedSoon(const RegistryStore& store, std::optional<std::uint64_t> seen) {
  // Polls every 10 ms for up to 5 seconds. An empty optional and a number compare as different, so
  // a key appearing or vanishing counts as a change.
  const ULONGLONG deadline = GetTickCount64() + 5'000;
  while (GetTickCount64() < deadline) {
    if (store.ChangeCount("Cookies") != seen) return true;
    Sleep(10);
  }
  return false;
}

TEST_F(RegistryStoreTest, ChangeCountMovesWithEveryChangeByAnyProgram) {
  // With no key present there is nothing to watch, and the count stays empty.
  EXPECT_FALSE(store.ChangeCount("Cookies").has_value())
      << "no key to watch yet: every read counts";
  store.SaveSetting("Cookies", "Items", "1");
  store.SaveSetting("Startup", "Counter", "1");
  const std::optional<std::uint64_t> first = store.ChangeCount("Cookies");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(store.ChangeCount("Cookies"), first) << "nothing changed since";

  RegistryStore other;
  other.SaveSetting("Cookies", "CName1", "a.txt");
  EXPECT_TRUE(ChangedSoon(store, first)) << "a value written by another";
  const std::optional<std::uint64_t> second = store.ChangeCount("Cookies");
  EXPECT_EQ(store.ChangeCount("Cookies"), second);

  other.SaveSetting("Startup", "Counter", "3");
  // A change that must not show up cannot be polled for, so the test waits a fixed 100 ms and then
  // checks that the count has not moved.
  Sleep(100);
  EXPECT_EQ(store.ChangeCount("Cookies"), second) << "another section";

  other.DeleteSetting("Cookies", "CName1");
  EXPECT_TRUE(ChangedSoon(store, second)) << "a value deleted";
  const std::optional<std::uint64_t> third = store.ChangeCount("Cookies");

  ASSERT_TRUE(other.DeleteApplication());
  EXPECT_TRUE(ChangedSoon(store, third)) << "the application removed";
  // Once the whole application key is gone, the count goes back to empty, as at the start.
  EXPECT_FALSE(store.ChangeCount("Cookies").has_value());
}

TEST_F(RegistryStoreTest, SavedValuesReadBack) {
  store.SaveSetting("Startup", "Counter", "12");
  store.SaveSetting("Startup", "Lizenz", "Einverstanden");
  // Non-ASCII bytes in the name must come back unchanged byte for byte after the store's
  // conversion in both directions.
  store.SaveSetting("Cookies", "CName1", "zo\xc3\xab@\xce\xa9[1].txt");
  // A stored empty value reads the same as a missing one, so GetSetting cannot tell the two apart.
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
  // Three cases leave "Startup" with only two values, because "StartUp" and "Startup" are one
  // name; "CName2" and "Cname2" collapse the same way in "Cookies".
  EXPECT_EQ(store.Values("Startup").value().size(), 2u);
  EXPECT_EQ(store.Values("Cookies").value().size(), 1u);
}

TEST_F(RegistryStoreTest, ReadingAMissingKeyGivesTheEmptyTextAndCreatesNothing) {
  EXPECT_EQ(store.GetSetting("Startup", "first"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "");
  // A missing section gives an empty list, not an empty optional; compare the locked section at
  // 719.
  EXPECT_EQ(store.Values("Cookies"), std::vector<StoredValue>{});
  EXPECT_FALSE(KeyExists(kApplication));

  store.SaveSetting("Startup", "first", "1");
  EXPECT_EQ(store.GetSetting("Startup", "Beep"), "");
  // Saving in "Startup" creates only that section; reading "Beep" adds nothing.
  EXPECT_FALSE(KeyExists(std::wstring(kApplication) + L"\\Cookies"));
}

// GetSetting reads a value of another type as the empty text; Values tells it apart from text.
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
  // A REG_DWORD value has no text form for GetSetting, so it comes back empty, while Values still
  // lists the name with an empty optional.
  EXPECT_EQ(store.GetSetting("Startup", "Counter"), "");
  auto values = store.Values("Startup").value();
  std::sort(values.begin(), values.end(), ByKey);
  EXPECT_EQ(values, (std::vector<StoredValue>{{"Counter", std::nullopt}, {"first", "1"}}));
}

TEST_F(RegistryStoreTest, DeleteSettingRemovesOnlyThatKey) {
  store.SaveSetting("Cookies", "Items", "3");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  store.SaveSetting("Cookies", "CName2", "b.txt");
  // The lower-case spelling still finds "CName1".
  EXPECT_TRUE(store.DeleteSetting("Cookies", "cname1"));
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "b.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "3");
  EXPECT_TRUE(store.DeleteSetting("Cookies", "CName1")) << "already gone counts as removed";
  // A section that does not exist also reports success.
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
  // Deleting an application key that is already gone still reports success.
  EXPECT_TRUE(store.DeleteApplication()) << "nothing left to delete";
}

TEST_F(RegistryStoreTest, ValuesGivesEveryKeyOfOneSection) {
  store.SaveSetting("Cookies", "Items", "3");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  // A 300-character value and a 200-character name check that reading does not cut long entries
  // short.
  store.SaveSetting("Cookies", "CName2", std::string(300, 'x'));
  store.SaveSetting("Cookies", std::string(200, 'K'), "long name");
  store.SaveSetting("Startup", "first", "1");

  auto values = store.Values("Cookies").value();
  std::sort(values.begin(), values.end(), ByKey);
  EXPECT_EQ(values, (std::vector<StoredValue>{
                        {"CName1", "a.txt"},
                        {"CName2", std::string(300, 'x')},
                        {"Items", "3"},
                        {std::string(200, 'K'), "long name"},
                    }));
}

// Gives the section an empty access list for as long as it lives: the key exists, but nobody may
// read it. Its owner may still change the list, which puts it back.
class LockedSection {
 public:
  explicit LockedSection(const wchar_t* path) : path_(path) {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path_, 0, WRITE_DAC, key.receive()) != ERROR_SUCCESS)
      return;
    // sizeof(empty) leaves room only for the ACL header, so the list holds no entries. An empty
    // DACL grants nobody any access, unlike the null DACL at 696, which grants everyone every
    // access.
    ACL empty;
    SECURITY_DESCRIPTOR descriptor;
    // locked_ is true only when every step succeeded; a failure leaves the key's old permissions
    // in place.
    locked_ = InitializeAcl(&empty, sizeof(empty), ACL_REVISION) &&
              InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor, TRUE, &empty, FALSE) &&
              RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  }
  // The lock is destroyed at the end of the test body, before TearDown, so restoring access here
  // lets TearDown delete the key.
  ~LockedSection() {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path_, 0, WRITE_DAC, key.receive()) != ERROR_SUCCESS)
      return;
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);  // everyone, everything
    RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor);
  }
  LockedSection(const LockedSection&) = delete;
  LockedSection& operator=(const LockedSection&) = delete;

  bool locked() const { return locked_; }

 private:
  // Only the pointer is kept, so the caller's string must outlive the lock; string literals do.
  const wchar_t* path_;
  bool locked_ = false;
};

TEST_F(RegistryStoreTest, ASectionThatCannotBeOpenedIsNoEmptySection) {
  store.SaveSetting("Cookies", "Items", "1");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  LockedSection lock(L"Software\\Krumel\\Cookies");
  ASSERT_TRUE(lock.locked());
  RegistryKey probe;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Krumel\\Cookies", 0, KEY_QUERY_VALUE,
                          probe.receive()),
            ERROR_ACCESS_DENIED);

  // A section that exists but cannot be read gives an empty optional, while a missing "Startup"
  // section gives an empty list.
  EXPECT_EQ(store.Values("Cookies"), std::nullopt);
  EXPECT_EQ(store.Values("Startup"), std::vector<StoredValue>{});
}

// The protected list in the registry: a list the program cannot read as it wrote it protects
// every cookie; one of text values reads as always.
struct DamagedListCase {
  const char* what;
  // REG_DWORD or any text-like type; StoreAs picks its encoding from this.
  DWORD items_type;  // how "Items" is stored
  DWORD entry_type;  // how "CName1" is stored
  bool readable;
};

class DamagedList : public RegistryStoreTest,
                    public ::testing::WithParamInterface<DamagedListCase> {};

// A fatal assertion here returns only from StoreAs, and the test then goes on with whatever was
// stored.
void StoreAs(const wchar_t* name, DWORD type, const std::wstring& text) {
  RegistryKey section;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Krumel\\Cookies", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, section.receive(), nullptr),
            ERROR_SUCCESS);
  if (type == REG_DWORD) {
    // For REG_DWORD the text is parsed as a number; "1" becomes 1.
    const DWORD number = static_cast<DWORD>(std::stoul(text));
    ASSERT_EQ(RegSetValueExW(section.get(), name, 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&number), sizeof(number)),
              ERROR_SUCCESS);
    return;
  }
  // Other types get the wide text with its terminating null, so "1" takes 4 bytes.
  ASSERT_EQ(
      RegSetValueExW(section.get(), name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
      ERROR_SUCCESS);
}

TEST_P(DamagedList, ProtectsEverythingUnlessItIsText) {
  StoreAs(L"Items", GetParam().items_type, L"1");
  StoreAs(L"CName1", GetParam().entry_type, L"1");
  // "1" is both the count in "Items" and the name in "CName1". A readable list therefore contains
  // exactly "1", and an unreadable one protects every name.
  const ProtectedList list = ProtectedList::Read(store);
  EXPECT_EQ(list.Readable(), GetParam().readable);
  EXPECT_EQ(list.Contains("other.txt"), !GetParam().readable);
  // Holds in every case: either "1" is listed, or the unreadable list protects everything.
  EXPECT_TRUE(list.Contains("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Registry, DamagedList,
    ::testing::Values(DamagedListCase{"text", REG_SZ, REG_SZ, true},
                      DamagedListCase{"items_number", REG_DWORD, REG_SZ, false},
                      DamagedListCase{"items_expandable", REG_EXPAND_SZ, REG_SZ, false},
                      DamagedListCase{"entry_number", REG_SZ, REG_DWORD, false},
                      DamagedListCase{"entry_binary", REG_SZ, REG_BINARY, false}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

TEST_F(RegistryStoreTest, AProtectedListThatCannotBeOpenedProtectsEverything) {
  store.SaveSetting("Cookies", "Items", "1");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  LockedSection lock(L"Software\\Krumel\\Cookies");
  ASSERT_TRUE(lock.locked());
  // The section exists but cannot be opened, so Read marks the list unreadable, and a name that
  // was never saved, such as "b.txt", counts as protected.
  const ProtectedList list = ProtectedList::Read(store);
  EXPECT_FALSE(list.Readable());
  EXPECT_TRUE(list.Contains("b.txt"));
}

}  // namespace
}  // namespace krumel
