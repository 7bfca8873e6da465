#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cookies/protected_list.h"
#include "cookies_fixture.h"
#include "settings/first_run_defaults.h"

namespace krumel::testing {
namespace {

// Counts how the store is asked, so a test can tell a whole-section read from key-by-key reads.
class CountingStore final : public SettingsStore {
 public:
  // Forwards every call to `real`, so `Selected` sees the fixture's store, and counts only the
  // calls the tests check.
  explicit CountingStore(SettingsStore& real) : real_(real) {}
  // The method is const, so the counters it bumps are mutable.
  std::string GetSetting(std::string_view section, std::string_view key) const override {
    ++single_reads;
    return real_.GetSetting(section, key);
  }
  void SaveSetting(std::string_view section, std::string_view key,
                   std::string_view value) override {
    real_.SaveSetting(section, key, value);
  }
  bool DeleteSetting(std::string_view section, std::string_view key) override {
    // A refused delete returns before forwarding and before counting, so the real store keeps the
    // key and `deletes` counts only real deletions.
    if (refuse_deletes) return false;
    ++deletes;
    return real_.DeleteSetting(section, key);
  }
  bool DeleteApplication() override { return real_.DeleteApplication(); }
  // Each whole-section read counts here, which lets a test tell one read of the list from many
  // single reads.
  std::optional<std::vector<StoredValue>> Values(std::string_view section) const override {
    ++section_reads;
    return real_.Values(section);
  }
  // Answers nothing unless `tells_changes` is set, so by default `Selected` cannot learn from the
  // store whether the section changed.
  std::optional<std::uint64_t> ChangeCount(std::string_view section) const override {
    return tells_changes ? real_.ChangeCount(section) : std::nullopt;
  }

  bool tells_changes = false;

  mutable int single_reads = 0;
  mutable int section_reads = 0;
  int deletes = 0;
  bool refuse_deletes = false;

 private:
  SettingsStore& real_;
};

// `items` is the "Items" text, or unset to leave the key out. `entries` are further keys of the
// section, `name` is what is looked up, and `is_protected` is the expected answer.
struct LookupCase {
  const char* what;
  std::optional<std::string> items;
  std::map<std::string, std::string> entries;
  std::string name;
  bool is_protected;
};

// Lets gtest print a failing case by its `what` alone.
void PrintTo(const LookupCase& c, std::ostream* out) {
  *out << c.what;
}

class ProtectedLookup : public ::testing::TestWithParam<LookupCase> {};

// Each case starts from an empty store and reads the list once, so nothing but the case's own keys
// decides the answer.
TEST_P(ProtectedLookup, MatchesTheEntriesFromOneToItems) {
  MemoryStore store;
  if (GetParam().items) store.SaveSetting("Cookies", "Items", *GetParam().items);
  for (const auto& [key, value] : GetParam().entries) store.SaveSetting("Cookies", key, value);
  EXPECT_EQ(ProtectedList::Read(store).Contains(GetParam().name), GetParam().is_protected);
}

// Thirty digits, far beyond what 64 bits hold, so "Items" must be handled as a decimal text rather
// than a machine number.
const std::string k30Digits = "123456789012345678901234567890";

// The cases pin down these rules. Values match exactly and with case. "Items" counts by its
// leading digits ("3rd" and "003" both give 3), while a blank or letter in front gives no entries.
// An entry number must run from 1 to Items with no zero, sign or leading zero, but the "CName"
// part may be in any case. Counts above four billion and above thirty digits still work.
INSTANTIATE_TEST_SUITE_P(
    Store, ProtectedLookup,
    ::testing::Values(
        LookupCase{"exact_name", "1", {{"CName1", "a@x.txt"}}, "a@x.txt", true},
        LookupCase{"other_case_name", "1", {{"CName1", "a@x.txt"}}, "A@x.txt", false},
        LookupCase{"trailing_blank_in_entry", "1", {{"CName1", "a.txt "}}, "a.txt", false},
        LookupCase{"items_missing", std::nullopt, {{"CName1", "a.txt"}}, "a.txt", false},
        LookupCase{"items_zero", "0", {{"CName1", "a.txt"}}, "a.txt", false},
        LookupCase{"items_not_a_number", "x3", {{"CName1", "a.txt"}}, "a.txt", false},
        LookupCase{"items_with_leading_blank", " 3", {{"CName1", "a.txt"}}, "a.txt", false},
        LookupCase{"items_digits_then_text", "3rd", {{"CName3", "a.txt"}}, "a.txt", true},
        LookupCase{"items_with_leading_zeros", "003", {{"CName3", "a.txt"}}, "a.txt", true},
        LookupCase{"entry_above_items", "2", {{"CName3", "a.txt"}}, "a.txt", false},
        LookupCase{"entry_number_with_leading_zero", "5", {{"CName01", "a.txt"}}, "a.txt", false},
        LookupCase{"entry_number_zero", "5", {{"CName0", "a.txt"}}, "a.txt", false},
        LookupCase{"entry_number_signed", "5", {{"CName+1", "a.txt"}}, "a.txt", false},
        LookupCase{"entry_key_in_other_case", "2", {{"cNAME2", "a.txt"}}, "a.txt", true},
        LookupCase{"other_key_with_same_value", "2", {{"Name1", "a.txt"}}, "a.txt", false},
        LookupCase{
            "one_of_several", "9", {{"CName2", "b.txt"}, {"CName9", "a.txt"}}, "a.txt", true},
        LookupCase{"items_of_four_billion",
                   "4000000000",
                   {{"CName1", "b.txt"}, {"CName3999999999", "a.txt"}},
                   "a.txt",
                   true},
        LookupCase{"entry_just_above_four_billion",
                   "4000000000",
                   {{"CName4000000001", "a.txt"}},
                   "a.txt",
                   false},
        LookupCase{"items_of_thirty_digits",
                   k30Digits,
                   {{"CName" + k30Digits.substr(0, 29), "a.txt"}},
                   "a.txt",
                   true},
        // A number up to "Items" without a stored entry reads as the empty text.
        LookupCase{"empty_name_with_a_gap", "2", {{"CName1", "a.txt"}}, "", true},
        LookupCase{"empty_name_without_gap", "1", {{"CName1", "a.txt"}}, "", false},
        LookupCase{"empty_name_stored", "1", {{"CName1", ""}}, "", true},
        LookupCase{"empty_name_items_zero", "0", {}, "", false}),
    CaseName<LookupCase>);

// Every protect test starts from the store a first run writes; after it the first protect lands on
// CName2, as the next test shows.
class ProtectCommands : public CookieStoreTest {
 protected:
  ProtectCommands() { WriteFirstRunDefaults(store); }
};

// The protect writes Items+1 as the new entry, raises "Items" to that number and records the name
// as selected. The rebuilt row then shows "Gesichert" with status id "1" and image 2.
TEST_F(ProtectCommands, FirstProtectAfterSetupWritesEntryTwoAndShowsProtected) {
  AddCookie("user@site.txt");
  selected.InitCookieFiles();
  Protect("user@site.txt");

  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "user@site.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "2");
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "");
  EXPECT_EQ(state.SelectedName, "user@site.txt");
  EXPECT_TRUE(selected.IsProtected("user@site.txt"));

  selected.RebuildCookieList();
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].status, "Gesichert");
  EXPECT_EQ(list.rows[0].status_id, "1");
  EXPECT_EQ(list.rows[0].image, 2);
}

// With no "Items" the count starts at zero, so the first entry is CName1 and Items becomes "1".
TEST_F(ProtectCommands, WithItemsMissingTheFirstEntryIsOne) {
  store.DeleteSetting("Cookies", "Items");
  Protect("a.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "a.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "1");
}

// The counter goes up by one in decimal text: 99999999999999999999 plus one gives a 21-digit
// number, and the entry is keyed by it.
TEST_F(ProtectCommands, ItemsBeyondAnyMachineNumberStillCountsOn) {
  store.SaveSetting("Cookies", "Items", "99999999999999999999");
  Protect("a.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "100000000000000000000");
  EXPECT_EQ(store.GetSetting("Cookies", "CName100000000000000000000"), "a.txt");
  EXPECT_TRUE(selected.IsProtected("a.txt"));
}

// Protecting a name again adds a second entry rather than finding the first: a.txt ends up under 2
// and 4, and b.txt under 3. Unprotect deletes every entry holding the name but never lowers
// "Items", so the next protect takes 5.
TEST_F(ProtectCommands, TwiceAddsTwoEntriesAndOneUnprotectRemovesBoth) {
  AddCookie("a.txt");
  AddCookie("b.txt");
  selected.InitCookieFiles();
  Protect("a.txt");
  Protect("b.txt");
  Protect("a.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "4");
  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "a.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "CName4"), "a.txt");
  selected.RebuildCookieList();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));

  list.selected = "a.txt";
  selected.UnprotectSelected();

  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "CName4"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "CName3"), "b.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "Items"), "4") << "Items never goes down";
  EXPECT_FALSE(selected.IsProtected("a.txt"));
  // The unprotect showed the row's new status by itself.
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].status, "Aktiv");
  EXPECT_EQ(list.rows[1].status, "Gesichert");

  // The freed numbers are not handed out again.
  Protect("a.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "CName5"), "a.txt");
}

// With Items 3, unprotect deletes only CName1. CName2 differs in case and CName4 lies above Items,
// so both stay. The name is recorded as selected even though no row lists it.
TEST_F(ProtectCommands, UnprotectKeepsEntriesOfOtherCaseAndAboveItems) {
  store.SaveSetting("Cookies", "Items", "3");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  store.SaveSetting("Cookies", "CName2", "A.txt");
  store.SaveSetting("Cookies", "CName4", "a.txt");

  list.selected = "a.txt";
  selected.UnprotectSelected();

  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "");
  EXPECT_EQ(store.GetSetting("Cookies", "CName2"), "A.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "CName4"), "a.txt");
  EXPECT_EQ(state.SelectedName, "a.txt");
}

// The row "left over" is not on disk, so any rebuild would drop it; its survival, together with
// the unchanged key and listing counts, shows that nothing ran.
TEST_F(ProtectCommands, UnprotectOfANameOnNoEntryWritesNothingAndListsNothing) {
  AddCookie("a.txt");
  selected.InitCookieFiles();
  list.rows = {OnlyNamed("left over")};
  const std::size_t keys = store.KeyCount("Cookies");
  const std::size_t listings = files.listed_folders.size();

  list.selected = "a.txt";
  selected.UnprotectSelected();

  EXPECT_EQ(store.KeyCount("Cookies"), keys);
  EXPECT_EQ(RowNames(), std::vector<std::string>{"left over"});
  EXPECT_EQ(files.listed_folders.size(), listings);
}

// Protect and unprotect change the rows of the one name in place: no listing, no file read, the
// other rows and their order as they were, the selection kept.
TEST_F(ProtectCommands, ProtectAndUnprotectChangeOnlyTheRowsOfTheName) {
  // late.txt is written after the fill, so it would appear only if a command listed the folder
  // again.
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) AddCookie(name);
  selected.InitCookieFiles();
  selected.FillCookieList();
  AddCookie("late.txt");
  const std::vector<CookieRow> before = list.rows;
  const std::size_t listings = files.listed_folders.size();
  const std::size_t opened = files.opened.size();

  list.selected = "b.txt";
  selected.ProtectSelected();

  // Only the row of b.txt changes, to the protected image and status; the other rows and their
  // order must match the snapshot exactly.
  std::vector<CookieRow> expected = before;
  expected[1].image = 2;
  expected[1].status = "Gesichert";
  expected[1].status_id = "1";
  EXPECT_EQ(list.rows, expected);
  EXPECT_EQ(list.replacements, 0);
  EXPECT_EQ(list.selected, "b.txt");

  selected.UnprotectSelected();
  EXPECT_EQ(list.rows, before);
  EXPECT_EQ(list.replacements, 0);
  EXPECT_EQ(files.listed_folders.size(), listings);
  EXPECT_EQ(files.opened.size(), opened);
  EXPECT_EQ(state.CookieCount, 3u) << "the caption counts what the last read found";
}

// The store snapshot is taken after CName1 is saved, so any write by either command would make it
// differ.
TEST_F(ProtectCommands, NoSelectedRowChangesNothing) {
  store.SaveSetting("Cookies", "CName1", "a.txt");
  const auto before = store.Values("Cookies");
  list.rows = {OnlyNamed("a.txt")};
  state.SelectedName = "earlier.txt";
  list.selected.reset();

  selected.ProtectSelected();
  selected.UnprotectSelected();

  EXPECT_EQ(store.Values("Cookies"), before);
  EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"}) << "unprotect must not rebuild";
  EXPECT_EQ(state.SelectedName, "earlier.txt");
}

// A second `Selected` over the same list and state, but with a store that refuses deletes; the
// refused key stays in the real store underneath.
TEST_F(ProtectCommands, AStoreThatCannotDeleteEndsTheUnprotectBeforeTheRebuild) {
  CountingStore stubborn(store);
  stubborn.refuse_deletes = true;
  Selected with_stubborn_store(
      SelectedContext{state, stubborn, dates, File1, {&cookie_folder}, list, Text2, messages});
  store.SaveSetting("Cookies", "CName1", "a.txt");
  list.rows = {OnlyNamed("a.txt")};

  list.selected = "a.txt";
  with_stubborn_store.UnprotectSelected();

  // The row was made by `OnlyNamed`, so its empty status shows no rebuild filled it.
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "a.txt");
  EXPECT_EQ(list.rows.size(), 1u);
  EXPECT_TRUE(list.rows[0].status.empty()) << "the list was rebuilt";
}

// The fill, the sweep and the unprotect read the section once; a huge "Items" costs nothing.
TEST_F(ProtectCommands, EachRunReadsTheListOnceWhateverItemsSays) {
  // Only `counted` reads through the counting store; the fixture's `selected` is used just to
  // prepare the cookie files.
  CountingStore counting(store);
  Selected counted(
      SelectedContext{state, counting, dates, File1, {&cookie_folder}, list, Text2, messages});
  // With "Items" at four billion, stepping through the keys one by one would take billions of
  // reads, so a single whole-section read shows the entries are found from the section's own keys.
  store.SaveSetting("Cookies", "Items", "4000000000");
  store.SaveSetting("Cookies", "CName7", "b.txt");
  store.SaveSetting("Cookies", "CName3999999999", "c.txt");
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) AddCookie(name);
  selected.InitCookieFiles();

  counted.RebuildCookieList();
  EXPECT_EQ(counting.section_reads, 1);
  EXPECT_EQ(counting.single_reads, 0);
  // Rows come sorted by name: a, b, c and d. b.txt (CName7) and c.txt (CName3999999999) are
  // protected.
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.rows[1].status, "Gesichert");
  EXPECT_EQ(list.rows[2].status, "Gesichert");

  counting.section_reads = 0;
  list.selected = "c.txt";
  counted.UnprotectSelected();
  EXPECT_EQ(counting.deletes, 1);
  EXPECT_EQ(counting.section_reads, 2) << "one read to unprotect, one for the rebuild";

  counting.section_reads = 0;
  counting.single_reads = 0;
  // After c.txt lost its entry, only b.txt stays protected, so the sweep deletes a, c and d.
  counted.DeleteUnprotected();
  EXPECT_EQ(counting.section_reads, 1) << "one read for the sweep and the rows it shows";
  EXPECT_EQ(counting.single_reads, 1) << "only the counter";
  EXPECT_EQ(RowNames(), std::vector<std::string>{"b.txt"});
}

// With a store that tells of changes, the list is read again only after one: a tick or a sweep
// with nothing changed reads nothing, and a change by another program is seen at once.
TEST_F(ProtectCommands, TicksAndSweepsReadTheListOnlyAfterTheStoreChanged) {
  // With change counts on, `Selected` can skip a read of the list whenever the section's count is
  // the same as at its last read.
  CountingStore counting(store);
  counting.tells_changes = true;
  Selected counted(
      SelectedContext{state, counting, dates, File1, {&cookie_folder}, list, Text2, messages});
  store.SaveSetting("Cookies", "Items", "2");
  store.SaveSetting("Cookies", "CName2", "b.txt");
  for (const char* name : {"a.txt", "b.txt"}) AddCookie(name);
  counted.InitCookieFiles();
  counted.FillCookieList();
  ASSERT_EQ(counting.section_reads, 1);

  counted.ShowRowsAsRead();
  EXPECT_EQ(counting.section_reads, 1);

  // Another program protects a.txt.
  store.SaveSetting("Cookies", "Items", "3");
  store.SaveSetting("Cookies", "CName3", "a.txt");
  counted.ShowRowsAsRead();
  EXPECT_EQ(counting.section_reads, 2);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].status, "Gesichert");

  // Nothing changed since the last read, so the sweep reuses the list it has. Both files are
  // protected and both stay.
  counted.DeleteUnprotected();
  EXPECT_EQ(counting.section_reads, 2);
  EXPECT_TRUE(OnDisk("a.txt"));
  EXPECT_TRUE(OnDisk("b.txt"));

  list.selected = "a.txt";
  // Unprotect changes the section, so the sweep after it reads the list again, finds a.txt
  // unprotected and deletes it.
  counted.UnprotectSelected();
  EXPECT_EQ(list.rows[0].status, "Aktiv") << "its own change is read back";
  counted.DeleteUnprotected();
  EXPECT_FALSE(OnDisk("a.txt"));
  EXPECT_TRUE(OnDisk("b.txt"));
}

// A list that cannot be read as it was written protects everything and takes no writes; what it
// cannot read never makes a cookie "Aktiv".
struct UnreadableCase {
  // `damage` is applied after the readable keys and files are in place, so each case breaks a
  // store that was fine until then.
  const char* what;
  std::function<void(MemoryStore&)> damage;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.what;
}

class UnreadableList : public ProtectCommands,
                       public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  // Items 3 with entries 1 and 3 leave new.txt unprotected while the list is readable. The key
  // count is taken after the damage, so it covers whatever the damage wrote.
  void SetUp() override {
    store.SaveSetting("Cookies", "Items", "3");
    store.SaveSetting("Cookies", "CName1", "kept.txt");
    store.SaveSetting("Cookies", "CName3", "other.txt");
    for (const char* name : {"kept.txt", "other.txt", "new.txt"}) AddCookie(name);
    selected.InitCookieFiles();
    GetParam().damage(store);
    keys_ = store.KeyCount("Cookies");
  }

  std::size_t keys_ = 0;
};

// new.txt has no entry, yet an unreadable list must still call it protected.
TEST_P(UnreadableList, SweepsDeleteNothingAndProtectAndUnprotectWriteNothing) {
  EXPECT_FALSE(ProtectedList::Read(store).Readable());
  EXPECT_TRUE(selected.IsProtected("new.txt"));
  selected.RebuildCookieList();
  for (const CookieRow& row : list.rows) EXPECT_EQ(row.status, "Gesichert") << row.name;

  selected.DeleteUnprotected();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"kept.txt", "new.txt", "other.txt"}));
  EXPECT_TRUE(OnDisk("new.txt"));

  // Neither command may add or remove an entry while the list cannot be read.
  Protect("new.txt");
  list.selected = "kept.txt";
  selected.UnprotectSelected();
  // The section is made readable again only to check its keys; every other case reads as it was.
  store.SetUnreadable("Cookies", false);
  EXPECT_EQ(store.GetSetting("Cookies", "CName1"), "kept.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "CName3"), "other.txt");
  EXPECT_EQ(store.KeyCount("Cookies"), keys_) << "no entry written";
}

// The three damages are: the whole section, a non-text value keyed "items", and a non-text value
// for CName2, which lies within Items 3.
INSTANTIATE_TEST_SUITE_P(
    Store, UnreadableList,
    ::testing::Values(UnreadableCase{"section_unreadable",
                                     [](MemoryStore& s) { s.SetUnreadable("Cookies", true); }},
                      UnreadableCase{"items_not_text",
                                     [](MemoryStore& s) { s.SaveNonText("Cookies", "items"); }},
                      UnreadableCase{"entry_not_text",
                                     [](MemoryStore& s) { s.SaveNonText("Cookies", "CName2"); }}),
    CaseName<UnreadableCase>);

// Text values keep their reading, and a value that is no entry may be anything.
TEST_F(ProtectCommands, ValuesOtherThanItemsAndItsEntriesMayBeOfAnyType) {
  // CName3 is above Items 2 and "Note" is no entry, so their non-text values leave the list
  // readable.
  store.SaveSetting("Cookies", "Items", "2");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  store.SaveNonText("Cookies", "CName3");
  store.SaveNonText("Cookies", "Note");
  const ProtectedList list_read = ProtectedList::Read(store);
  EXPECT_TRUE(list_read.Readable());
  EXPECT_TRUE(list_read.Contains("a.txt"));
  EXPECT_FALSE(list_read.Contains("b.txt"));

  // The new entry takes number 3 and replaces the non-text value stored there.
  Protect("b.txt");
  EXPECT_EQ(store.GetSetting("Cookies", "CName3"), "b.txt");
}

}  // namespace
}  // namespace krumel::testing
