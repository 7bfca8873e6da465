/*
 * Checks the behaviour a settings store keeps, using MemoryStore. A missing section or key reads
 * as empty text and creates nothing, and section and key names match regardless of case. A save
 * over an existing key keeps that key's first spelling, and deletes work on one key or on the
 * whole application. Values that are not text and sections that cannot be read are faked here;
 * Values reports them as entries without text and as no list at all. WriteFirstRunDefaults and
 * IsSetupDone are checked against the same store.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/first_run_defaults.h"
#include "settings/memory_store.h"

namespace krumel {
namespace {

TEST(MemoryStore, MissingReadsEmptyAndCreatesNothing) {
  MemoryStore store;
  EXPECT_EQ(store.GetSetting("Startup", "first"), "");
  EXPECT_EQ(store.GetSetting("Nothing", "here"), "");
  // An absent section lists as an empty vector, not nullopt; nullopt is kept for a section that
  // cannot be read.
  EXPECT_EQ(store.Values("Cookies"), std::vector<StoredValue>{});
  EXPECT_FALSE(store.HasApplication());
}

TEST(MemoryStore, KeysAndSectionsMatchWithoutRegardToCase) {
  MemoryStore store;
  store.SaveSetting("Startup", "StartUp", "1");
  EXPECT_EQ(store.GetSetting("Startup", "Startup"), "1");
  EXPECT_EQ(store.GetSetting("STARTUP", "startup"), "1");

  store.SaveSetting("Cookies", "CName2", "a.txt");
  // A key that differs only in case is still found and removed.
  EXPECT_TRUE(store.DeleteSetting("Cookies", "Cname2"));
  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "");
}

TEST(MemoryStore, SaveReplacesAndKeepsTheFirstSpelling) {
  MemoryStore store;
  store.SaveSetting("Startup", "StartUp", "1");
  store.SaveSetting("Startup", "Startup", "0");
  EXPECT_EQ(store.KeyCount("Startup"), 1u);
  // The replaced value keeps the key spelling of the first save, and no second key appears.
  EXPECT_EQ(store.Values("Startup"), (std::vector<StoredValue>{{"StartUp", "0"}}));
}

TEST(MemoryStore, DeletesOneKeyOrTheWholeApplication) {
  MemoryStore store;
  WriteFirstRunDefaults(store);
  EXPECT_TRUE(store.DeleteSetting("Startup", "Beep"));
  EXPECT_EQ(store.GetSetting("Startup", "Beep"), "");
  EXPECT_EQ(store.GetSetting("Startup", "Modus"), "0");
  // Deleting a key that was never written still reports success.
  EXPECT_TRUE(store.DeleteSetting("Startup", "never-written"));

  // Removing the application clears every section, start-up and cookie values alike.
  EXPECT_TRUE(store.DeleteApplication());
  EXPECT_FALSE(store.HasApplication());
  EXPECT_EQ(store.GetSetting("Startup", "first"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "");
}

// What the protected list needs to tell apart: a value that is not text, a section it cannot read.
TEST(MemoryStore, TellsValuesThatAreNotTextAndSectionsThatCannotBeRead) {
  MemoryStore store;
  store.SaveSetting("Cookies", "CName1", "a.txt");
  store.SaveNonText("Cookies", "Items");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "");
  // Sorting by key keeps the comparison independent of the order in which Values returns its
  // entries.
  auto values = store.Values("Cookies").value();
  std::sort(values.begin(), values.end(),
            [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
  // The non-text value reads as empty through GetSetting, but it still appears in Values, with no
  // text.
  EXPECT_EQ(values, (std::vector<StoredValue>{{"CName1", "a.txt"}, {"Items", std::nullopt}}));

  // The unreadable mark hides both the listing and single reads of that section alone. Clearing
  // the mark brings the stored values back unchanged.
  store.SetUnreadable("Cookies", true);
  EXPECT_EQ(store.Values("Cookies"), std::nullopt);
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "");
  EXPECT_EQ(store.Values("Startup"), std::vector<StoredValue>{}) << "only that section";
  store.SetUnreadable("Cookies", false);
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "a.txt");
}

TEST(FirstRunDefaults, WritesExactlyTheEightValues) {
  MemoryStore store;
  // With no defaults written, "first" is unset, so setup is not done.
  EXPECT_FALSE(IsSetupDone(store));
  WriteFirstRunDefaults(store);
  EXPECT_TRUE(IsSetupDone(store));
  auto startup = store.Values("Startup").value();
  std::sort(startup.begin(), startup.end(),
            [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
  const std::vector<StoredValue> expected_startup = {{"Beep", "1"},
                                                     {"Counter", "0"},
                                                     {"DelLog", "0"},
                                                     {"IconIfy", "0"},
                                                     {"Lizenz", "Einverstanden"},
                                                     {"Modus", "0"},
                                                     {"first", "1"}};
  EXPECT_EQ(startup, expected_startup);
  const std::vector<StoredValue> expected_cookies = {{"Items", "1"}};
  EXPECT_EQ(store.Values("Cookies"), expected_cookies);
}

TEST(FirstRunDefaults, OnlyExactlyOneMeansDone) {
  // " 1" and "01" equal one as numbers, yet they fail too: the check compares the text itself, not
  // its numeric value.
  for (const char* first : {"", "0", " 1", "01", "2", "yes"}) {
    MemoryStore store;
    store.SaveSetting("Startup", "first", first);
    EXPECT_FALSE(IsSetupDone(store)) << '"' << first << '"';
  }
}

}  // namespace
}  // namespace krumel
