/*
 * Tests the Win32 file system layer against a scratch folder that each fixture creates, using raw
 * Win32 calls to set up files, attributes and open handles that the class under test must cope
 * with. The tests cover file listing (pattern matching, folders left out, and a sort order that
 * must equal the system's ordinal comparison pair by pair), timestamps, and opening for reading
 * under several sharing modes. They also cover delete, whole-file replacement, truncation, copy
 * and existence checks. Each test sets its conditions up with the system calls first, then checks
 * the FileStatus that comes back and the state left on disk.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "win32/scratch_folder.h"

namespace krumel {
namespace {

using testing::FileContent;
using testing::PutFile;
using testing::ScratchFolder;
using Names = std::vector<std::string>;

// Reads until the reader fails or gives zero bytes. For the 19-byte text in the busy-file test,
// the reads return 7, 7, 5 and then 0.
std::string ReadWhole(ByteReader& reader) {
  std::string content;
  std::array<char, 7> buffer{};  // small on purpose: the reader is called more than once
  for (;;) {
    const auto read = reader.Read(buffer);
    // An empty optional means a read error and zero means end of file. Both stop the loop, so an
    // error gives only what was read before it.
    if (!read || *read == 0) break;
    content.append(buffer.data(), *read);
  }
  return content;
}

class FileSystemTest : public ::testing::Test {
 protected:
  // A fresh folder for each test, so listings only see files the test made itself.
  ScratchFolder folder;
  Win32FileSystem files;
};

TEST_F(FileSystemTest, ListsHiddenSystemAndReadOnlyFilesButNoFolders) {
  const struct {
    const wchar_t* name;
    DWORD attributes;
  } made[] = {
      {L"plain.txt", FILE_ATTRIBUTE_NORMAL},
      {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {L"system.txt", FILE_ATTRIBUTE_SYSTEM},
      {L"both.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {L"locked.txt", FILE_ATTRIBUTE_READONLY},
  };
  // The attributes are set after writing, because a read-only or system file could block writing
  // the content.
  for (const auto& file : made) {
    ASSERT_TRUE(PutFile(folder.WidePath(file.name), "x"));
    ASSERT_TRUE(SetFileAttributesW(folder.WidePath(file.name).c_str(), file.attributes));
  }
  // A folder whose name matches the pattern must still be left out of the listing.
  ASSERT_TRUE(CreateDirectoryW(folder.WidePath(L"folder.txt").c_str(), nullptr));

  // The expected names are sorted without regard to case, and every attribute combination appears
  // exactly once.
  EXPECT_EQ(files.ListFiles(folder.Path(), "*.txt"),
            (Names{"both.txt", "hidden.txt", "locked.txt", "plain.txt", "system.txt"}));
}

TEST_F(FileSystemTest, PatternMatchesOnlyTheLongNameWithoutRegardToCase) {
  // "cookie-store.txtold" has an 8.3 short name ending in ".TXT", which the system's own
  // matching of "*.txt" would accept.
  for (const wchar_t* name : {L"a.txt", L"B.TXT", L"c.Txt", L"a.txtx", L"cookie-store.txtold",
                              L"txt", L"d.txt.bak", L"e.tx"}) {
    // Each name is created empty, because the test checks only names.
    ASSERT_TRUE(PutFile(folder.WidePath(name), ""));
  }
  // "txt" has no dot, "e.tx" is too short, and "a.txtx" and "d.txt.bak" run past the suffix. So
  // only the three case variants of ".txt" remain.
  EXPECT_EQ(files.ListFiles(folder.Path(), "*.txt"), (Names{"a.txt", "B.TXT", "c.Txt"}));
}

// Tests the matcher on its own, without any folder. "?" takes exactly one character, "*" takes any
// run including none, and comparison ignores case even for non-ASCII letters.
TEST(NameMatchesPattern, WildcardsAndCase) {
  const struct {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  } cases[] = {
      {L"a.txt", L"*.txt", true},
      {L"A.TXT", L"*.txt", true},
      {L".txt", L"*.txt", true},
      {L"a.txt.txt", L"*.txt", true},
      {L"a.txtx", L"*.txt", false},
      {L"a.tx", L"*.txt", false},
      {L"atxt", L"*.txt", false},
      {L"\u00c4rger.TXT", L"*.txt", true},
      {L"a.txt", L"?.txt", true},
      {L"ab.txt", L"?.txt", false},
      {L"abcabd", L"a*b*d", true},
      {L"abcabc", L"a*b*d", false},
      {L"anything", L"*", true},
      {L"", L"*", true},
      {L"Cookies.log", L"cookies.LOG", true},
      {L"Cookies.log", L"Cookies.lo", false},
  };
  // Each failure prints the pair as UTF-8 so that the failing case can be found.
  for (const auto& c : cases) {
    EXPECT_EQ(NameMatchesPattern(c.name, c.pattern), c.matches)
        << ToUtf8(c.name) << " against " << ToUtf8(c.pattern);
  }
}

// '1' sorts before '9', so "10.txt" comes first. '.' is below '2', so "A.txt" comes before
// "a2.txt". Case is ignored, so "b.txt" comes before "C.txt".
TEST_F(FileSystemTest, SortsAscendingWithoutRegardToCase) {
  for (const wchar_t* name : {L"b.txt", L"C.txt", L"a2.txt", L"A.txt", L"10.txt", L"9.txt"}) {
    ASSERT_TRUE(PutFile(folder.WidePath(name), ""));
  }
  EXPECT_EQ(files.ListFiles(folder.Path(), "*.txt"),
            (Names{"10.txt", "9.txt", "A.txt", "a2.txt", "b.txt", "C.txt"}));
}

// The order the system's ordinal comparison without regard to case gives, then with regard to
// case: what the listing's order must be for every pair, ASCII or not.
bool SystemOrder(const std::wstring& a, const std::wstring& b) {
  // CompareStringOrdinal takes int lengths, so the sizes are narrowed. Test names are far below
  // the int range.
  const int size_a = static_cast<int>(a.size());
  const int size_b = static_cast<int>(b.size());
  const int folded = CompareStringOrdinal(a.c_str(), size_a, b.c_str(), size_b, TRUE);
  // Only names that are equal when case is ignored reach the second comparison. There "A" sorts
  // before "a" because the code unit 0x41 is lower than 0x61. This tie-break gives std::sort a
  // strict ordering.
  if (folded != CSTR_EQUAL) return folded == CSTR_LESS_THAN;
  return CompareStringOrdinal(a.c_str(), size_a, b.c_str(), size_b, FALSE) == CSTR_LESS_THAN;
}

// Tries every ordered pair, including each name against itself, where both sides must say false.
// "_", "[", "^" and "`" lie between the upper and lower case letters in ASCII, so folding case one
// way or the other puts them in a different order.
TEST_F(FileSystemTest, OrdersEveryPairAsTheSystemsOrdinalComparison) {
  const std::wstring names[] = {L"a",      L"A",         L"ab", L"aB",  L"a_b", L"aZ", L"a[1]",
                                L"a^",     L"a`",        L"a{", L"a@b", L"",    L"10", L"9",
                                L"user@x", L"User@X[1]", L"ä",  L"Ä",   L"aä",  L"zß", L"Ωx",
                                L"ωx",     L"~",         L"a~", L"İi",  L"ıI"};
  for (const std::wstring& a : names) {
    for (const std::wstring& b : names) {
      EXPECT_EQ(files.ListedBefore(ToUtf8(a), ToUtf8(b)), SystemOrder(a, b))
          << ToUtf8(a) << " before " << ToUtf8(b);
    }
  }
}

TEST_F(FileSystemTest, ListsAFolderInTheSystemsOrdinalOrder) {
  std::vector<std::wstring> names = {
      L"a.txt",  L"a_b.txt", L"aZ.txt",     L"a[1].txt",      L"a^.txt", L"a`.txt",
      L"a{.txt", L"a@b.txt", L"10.txt",     L"9.txt",         L"~.txt",  L"a~.txt",
      L"B.txt",  L"b1.txt",  L"user@x.txt", L"User@X[1].txt", L"ab.txt", L"AB1.txt"};
  // The ASCII names are assumed always storable, so a failure here fails the test.
  for (const std::wstring& name : names) ASSERT_TRUE(PutFile(folder.WidePath(name), "x"));
  // Names outside ASCII go to the system's comparison, also against ASCII ones, where the host
  // can hold them.
  for (const std::wstring name : {L"ä.txt", L"aä.txt", L"Ωx.txt"}) {
    // Only names the host could create join the expected list. This keeps the comparison fair on
    // file systems that reject them.
    if (PutFile(folder.WidePath(name), "x")) names.push_back(name);
  }
  // The expected order is built with the same comparator that the pair test checks. So the listing
  // must agree with it for whole folders, not only for pairs.
  std::sort(names.begin(), names.end(), SystemOrder);
  Names expected;
  for (const std::wstring& name : names) expected.push_back(ToUtf8(name));
  EXPECT_EQ(files.ListFiles(folder.Path(), "*.txt"), expected);
}

TEST_F(FileSystemTest, ListsNamesOutsideTheAnsiCodePageAsUtf8) {
  // This test's comment says a Wine host without a UTF-8 locale cannot store this name.
  if (!PutFile(folder.WidePath(L"Zo\u00eb \u03a9.txt"), "cookie")) {
    // Wine keeps file names in the host's character set; without a UTF-8 host locale it can
    // store no name outside ASCII at all.
    GTEST_SKIP() << "the host file system cannot hold the name (error " << GetLastError() << ")";
  }
  const auto names = files.ListFiles(folder.Path(), "*.txt");
  // The listing must give the name as UTF-8 bytes, not in the ANSI code page, or the name could
  // not be given back to OpenForReading.
  ASSERT_EQ(names, (Names{"Zo\xc3\xab \xce\xa9.txt"}));

  std::unique_ptr<ByteReader> reader;
  // Opening by the listed name shows that the UTF-8 name works as a path again.
  ASSERT_EQ(files.OpenForReading(folder.PathOf(names[0]), reader), FileStatus::kOk);
  EXPECT_EQ(ReadWhole(*reader), "cookie");
}

TEST_F(FileSystemTest, EmptyOrMissingFolderGivesNoNames) {
  // An empty folder and a folder that does not exist both give an empty list, not an error.
  EXPECT_EQ(files.ListFiles(folder.Path(), "*.txt"), Names{});
  EXPECT_EQ(files.ListFiles(folder.PathOf("missing"), "*.txt"), Names{});
}

TEST_F(FileSystemTest, LastWriteTimeKeepsFullPrecision) {
  const std::wstring path = folder.WidePath(L"dated.txt");
  ASSERT_TRUE(PutFile(path, "x"));
  // A moment in 2026 that is not a whole second.
  const std::int64_t ticks = 134'172'548'961'234'567;
  ULARGE_INTEGER value{};
  value.QuadPart = static_cast<ULONGLONG>(ticks);
  // FILETIME holds the 64-bit count as a low 32-bit half followed by a high half.
  const FILETIME when{value.LowPart, value.HighPart};
  {
    // FILE_WRITE_ATTRIBUTES is the only access SetFileTime needs. The handle is closed before
    // reading, so no sharing conflict arises.
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The null pointers leave the creation and access times as they are. Only the last write time
    // is set.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &when));
    CloseHandle(file);
  }
  const auto read = files.LastWriteTime(folder.PathOf("dated.txt"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->ticks, ticks);
  // A missing file gives an empty optional, not a zero time.
  EXPECT_FALSE(files.LastWriteTime(folder.PathOf("missing.txt")).has_value());
}

TEST_F(FileSystemTest, OpenForReadingTellsNotFoundFromFailed) {
  ASSERT_TRUE(CreateDirectoryW(folder.WidePath(L"sub").c_str(), nullptr));
  std::unique_ptr<ByteReader> reader;
  EXPECT_EQ(files.OpenForReading(folder.PathOf("missing.txt"), reader), FileStatus::kNotFound);
  // A missing folder on the path counts as not found as well, not as a general failure.
  EXPECT_EQ(files.OpenForReading(folder.PathOf("missing\\a.txt"), reader), FileStatus::kNotFound);
  // A directory exists but cannot be read as a file, so it is a failure and not "not found".
  EXPECT_EQ(files.OpenForReading(folder.PathOf("sub"), reader), FileStatus::kFailed);
  EXPECT_EQ(reader, nullptr);

  const std::wstring locked = folder.WidePath(L"locked.txt");
  ASSERT_TRUE(PutFile(locked, "x"));
  // Share mode 0 denies every other open while this handle lives.
  const HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files.OpenForReading(folder.PathOf("locked.txt"), reader), FileStatus::kFailed)
      << "held without any sharing";
  CloseHandle(holder);
  // No reader may be left behind after any failed open.
  EXPECT_EQ(reader, nullptr);
}

TEST_F(FileSystemTest, ReadsAFileThatAnotherProgramHoldsOpenForWriting) {
  const std::wstring path = folder.WidePath(L"busy.txt");
  ASSERT_TRUE(PutFile(path, "name\nvalue\nhost/\n*\n"));
  // This handle allows reading, writing and deleting by others. The open only succeeds if
  // OpenForReading itself allows writers and deleters to share the file.
  const HANDLE browser = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(browser, INVALID_HANDLE_VALUE);

  std::unique_ptr<ByteReader> reader;
  ASSERT_EQ(files.OpenForReading(folder.PathOf("busy.txt"), reader), FileStatus::kOk);
  // The 19-byte content needs three reads through the 7-byte buffer.
  EXPECT_EQ(ReadWhole(*reader), "name\nvalue\nhost/\n*\n");
  CloseHandle(browser);
}

TEST_F(FileSystemTest, OtherProgramsMayDeleteAFileWhileItIsBeingRead) {
  const std::wstring path = folder.WidePath(L"going.txt");
  ASSERT_TRUE(PutFile(path, "x"));
  std::unique_ptr<ByteReader> reader;
  ASSERT_EQ(files.OpenForReading(folder.PathOf("going.txt"), reader), FileStatus::kOk);
  // DeleteFileW fails with a sharing error unless every open handle to the file allows delete
  // sharing. The reader is still open at this point.
  EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
}

TEST_F(FileSystemTest, DeleteRemovesTheFileAndTellsWhyItCouldNot) {
  ASSERT_TRUE(PutFile(folder.WidePath(L"gone.txt"), "x"));
  EXPECT_EQ(files.Delete(folder.PathOf("gone.txt")), FileStatus::kOk);
  EXPECT_FALSE(files.Exists(folder.PathOf("gone.txt")));
  // A second delete of the same file reports not found, not failed.
  EXPECT_EQ(files.Delete(folder.PathOf("gone.txt")), FileStatus::kNotFound);
  EXPECT_EQ(files.Delete(folder.PathOf("missing\\gone.txt")), FileStatus::kNotFound);
}

TEST_F(FileSystemTest, DeleteFailsForAFileHeldOpenWithoutDeleteSharing) {
  const std::wstring path = folder.WidePath(L"held.txt");
  ASSERT_TRUE(PutFile(path, "x"));
  // This handle allows reading and writing but not deleting, so Delete must fail.
  const HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files.Delete(folder.PathOf("held.txt")), FileStatus::kFailed);
  CloseHandle(holder);
  EXPECT_TRUE(files.Exists(folder.PathOf("held.txt")));
}

TEST_F(FileSystemTest, DeleteFailsForAWriteProtectedFile) {
  const std::wstring path = folder.WidePath(L"Krumel's.lnk");
  ASSERT_TRUE(PutFile(path, "x"));
  // The read-only attribute alone must make Delete report kFailed.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(files.Delete(folder.PathOf("Krumel's.lnk")), FileStatus::kFailed);
  EXPECT_TRUE(files.Exists(folder.PathOf("Krumel's.lnk")));
}

TEST_F(FileSystemTest, WriteWholeCreatesAndReplacesWithoutLeavingTemporaryFiles) {
  const std::string log = folder.PathOf("Cookies.log");
  // The first content is longer than the later ones, so any leftover tail would show up in the
  // checks that follow.
  EXPECT_EQ(files.WriteWhole(log, "Log gestartet am: 1\r\nlonger first content\r\n"),
            FileStatus::kOk);
  EXPECT_EQ(files.WriteWhole(log, "short"), FileStatus::kOk);
  EXPECT_EQ(FileContent(folder.WidePath(L"Cookies.log")), "short");
  // Empty content must give a file of zero bytes, not leave the old bytes or remove the file.
  EXPECT_EQ(files.WriteWhole(log, ""), FileStatus::kOk);
  EXPECT_EQ(FileContent(folder.WidePath(L"Cookies.log")), "");
  // The "*" listing shows that no temporary file remains beside the target.
  EXPECT_EQ(files.ListFiles(folder.Path(), "*"), (Names{"Cookies.log"}));
}

TEST_F(FileSystemTest, WriteWholeLeavesAWriteProtectedFileAsItWas) {
  const std::wstring path = folder.WidePath(L"Cookies.log");
  ASSERT_TRUE(PutFile(path, "old"));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  // The file stays read-only, so replacing it must fail and leave the old bytes.
  EXPECT_EQ(files.WriteWhole(folder.PathOf("Cookies.log"), "new"), FileStatus::kFailed);
  EXPECT_EQ(FileContent(path), "old");
  EXPECT_EQ(files.ListFiles(folder.Path(), "*"), (Names{"Cookies.log"}));
}

TEST_F(FileSystemTest, WriteWholeKeepsTheOldContentWhenTheFileCannotBeReplaced) {
  const std::wstring path = folder.WidePath(L"Cookies.log");
  ASSERT_TRUE(PutFile(path, "old"));
  // A reader without delete sharing stops the rename over the file.
  const HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(files.WriteWhole(folder.PathOf("Cookies.log"), "new"), FileStatus::kFailed);
  CloseHandle(holder);
  EXPECT_EQ(FileContent(path), "old");
  // Also checks that no temporary file is left behind after a failed replace.
  EXPECT_EQ(files.ListFiles(folder.Path(), "*"), (Names{"Cookies.log"}));
}

TEST_F(FileSystemTest, WriteWholeIntoAMissingFolderFails) {
  // Both kNotFound and kFailed are accepted here; the test only requires that the write does not
  // succeed.
  EXPECT_NE(files.WriteWhole(folder.PathOf("missing\\Cookies.log"), "x"), FileStatus::kOk);
  EXPECT_FALSE(files.Exists(folder.PathOf("missing\\Cookies.log")));
}

TEST_F(FileSystemTest, CreateEmptyMakesOrEmptiesAFile) {
  EXPECT_EQ(files.CreateEmpty(folder.PathOf("new.log")), FileStatus::kOk);
  EXPECT_EQ(FileContent(folder.WidePath(L"new.log")), "");

  const std::wstring hidden = folder.WidePath(L"hidden.log");
  ASSERT_TRUE(PutFile(hidden, "old content"));
  // Only HIDDEN is set here; it replaces the file's other attributes. An existing hidden file must
  // still be emptied.
  ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(files.CreateEmpty(folder.PathOf("hidden.log")), FileStatus::kOk);
  EXPECT_EQ(FileContent(hidden), "");

  // A missing parent folder must give kNotFound.
  EXPECT_EQ(files.CreateEmpty(folder.PathOf("missing\\new.log")), FileStatus::kNotFound);
}

TEST_F(FileSystemTest, CopyReplacesTheTarget) {
  ASSERT_TRUE(PutFile(folder.WidePath(L"from.lnk"), "shortcut"));
  ASSERT_TRUE(PutFile(folder.WidePath(L"to.lnk"), "older and longer"));
  EXPECT_EQ(files.Copy(folder.PathOf("from.lnk"), folder.PathOf("to.lnk")), FileStatus::kOk);
  EXPECT_EQ(FileContent(folder.WidePath(L"to.lnk")), "shortcut");
  // A missing source gives kNotFound, and the check after it shows the target was not touched.
  EXPECT_EQ(files.Copy(folder.PathOf("missing.lnk"), folder.PathOf("to.lnk")),
            FileStatus::kNotFound);
  EXPECT_EQ(FileContent(folder.WidePath(L"to.lnk")), "shortcut");
}

TEST_F(FileSystemTest, ExistsOnlyForFiles) {
  ASSERT_TRUE(PutFile(folder.WidePath(L"file.txt"), ""));
  ASSERT_TRUE(CreateDirectoryW(folder.WidePath(L"folder").c_str(), nullptr));
  EXPECT_TRUE(files.Exists(folder.PathOf("file.txt")));
  // A folder at the path does not count as existing.
  EXPECT_FALSE(files.Exists(folder.PathOf("folder")));
  EXPECT_FALSE(files.Exists(folder.PathOf("missing.txt")));
}

}  // namespace
}  // namespace krumel
