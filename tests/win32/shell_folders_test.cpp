/*
 * Checks how GetString reads one registry value and how LookUpShellFolders fills a ProgramState
 * from the user's shell folders. The GetString cases write raw bytes under a scratch key and
 * compare the UTF-8 result, or the caller's default, with what each case expects. The
 * LookUpShellFolders cases redirect HKEY_CURRENT_USER to a scratch key for each test, so the
 * lookup sees only the values that test put there.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/registry_key.h"
#include "platform/win32/wide_text.h"
#include "settings/win32/shell_folders_win32.h"
#include "win32/registry_scratch_key.h"

namespace krumel {
namespace {

using testing::RegistryScratchKey;

// A value's data exactly as written: UTF-16 units, with or without NULs, plus raw extra bytes.
struct StoredValue {
  const char* what;
  DWORD type;
  // Stored as raw bytes, two per unit; the s-suffixed literals keep embedded and trailing NULs,
  // which a plain wide literal would cut at its first NUL.
  std::wstring units;
  std::string expected;
  // Appended after the units, which lets a case store an odd byte count.
  std::vector<BYTE> extra_bytes = {};
};

// Lets gtest print a failing parameter by its description instead of its raw bytes.
void PrintTo(const StoredValue& value, std::ostream* out) {
  *out << value.what;
}

class GetStringTest : public ::testing::TestWithParam<StoredValue> {
 protected:
  RegistryScratchKey scratch;
};

TEST_P(GetStringTest, ReadsWhatWasStored) {
  const StoredValue& value = GetParam();
  // The size is exactly units times sizeof(wchar_t) plus the extra bytes, so "odd byte count"
  // stores 4 units and one byte, 9 bytes in all.
  std::vector<BYTE> data(value.units.size() * sizeof(wchar_t));
  std::memcpy(data.data(), value.units.data(), data.size());
  data.insert(data.end(), value.extra_bytes.begin(), value.extra_bytes.end());
  ASSERT_TRUE(scratch.Put(L"Shell Folders", L"Cookies", value.type, data.data(),
                          static_cast<DWORD>(data.size())));

  // The scratch path is relative to HKEY_CURRENT_USER; "<default>" as the expectation marks the
  // cases where GetString rejects the value's type.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, ToUtf8(scratch.Path() + L"\\Shell Folders"), "Cookies",
                      "<default>"),
            value.expected)
      << value.what;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Values, GetStringTest,
    ::testing::Values(
        StoredValue{"terminating NUL", REG_SZ, L"C:\\Cookies\0"s, "C:\\Cookies"},
        StoredValue{"separator kept", REG_SZ, L"C:\\Cookies\\\0"s, "C:\\Cookies\\"},
        StoredValue{"NUL in the middle", REG_SZ, L"C:\\A\0B\0"s, "C:\\A"},
        StoredValue{"only a NUL", REG_SZ, L"\0"s, ""}, StoredValue{"no data", REG_SZ, L"", ""},
        StoredValue{"no terminating NUL", REG_SZ, L"C:\\Start", "C:\\Start"},
        StoredValue{"odd byte count", REG_SZ, L"C:\\X", "C:\\X", {0x41}},
        StoredValue{"outside the ANSI code page", REG_SZ, L"C:\\users\\Zo\u00eb\\\u03a9\0"s,
                    "C:\\users\\Zo\xc3\xab\\\xce\xa9"},
        StoredValue{"expandable", REG_EXPAND_SZ, L"%USERPROFILE%\\Cookies\0"s, "<default>"},
        StoredValue{"number", REG_DWORD, L"\x31\x31", "<default>"},
        StoredValue{"multi-string", REG_MULTI_SZ, L"C:\\M\0\0"s, "<default>"}),
    [](const ::testing::TestParamInfo<StoredValue>& param_info) {
      // gtest accepts only letters, digits and underscores in parameter names, so "NUL in the
      // middle" becomes "NUL_in_the_middle".
      std::string name = param_info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(GetString, MissingValueOrKeyGivesTheDefaultAndCreatesNothing) {
  RegistryScratchKey scratch;
  const std::string folders = ToUtf8(scratch.Path() + L"\\Shell Folders");
  // Eight bytes are the four units of C:\S without a terminator; this value makes the key exist,
  // so the first lookups test a missing value rather than a missing key.
  ASSERT_TRUE(scratch.Put(L"Shell Folders", L"Startup", REG_SZ, L"C:\\S", 8));

  EXPECT_EQ(GetString(HKEY_CURRENT_USER, folders, "Cookies", "<default>"), "<default>");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, folders, "Cookies", ""), "");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, folders + "\\Missing", "Startup", "<default>"),
            "<default>");

  // Opening the subkey here checks that GetString did not create it while reading.
  RegistryKey missing;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (scratch.Path() + L"\\Shell Folders\\Missing").c_str(),
                          0, KEY_READ, missing.receive()),
            ERROR_FILE_NOT_FOUND);
}

TEST(GetString, ReadsAValueWrittenThroughTheAnsiCalls) {
  RegistryScratchKey scratch;
  // "C:\Dokumente\Müller" in code page 1252, as an older program would have stored it.
  const char ansi[] = "C:\\Dokumente\\M\xfcller";
  // sizeof counts the closing NUL, so the stored string is terminated.
  ASSERT_EQ(RegSetValueExA(scratch.get(), "Programs", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(ansi), sizeof(ansi)),
            ERROR_SUCCESS);
  // The expected UTF-8 holds only when the system reads the ANSI bytes with code page 1252, where
  // the byte 0xFC becomes C3 BC.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, ToUtf8(scratch.Path()), "Programs", ""),
            "C:\\Dokumente\\M\xc3\xbcller");
}

// The lookup always reads the current user's own shell folders. For these tests that root is
// pointed at a scratch key, which then plays the part of the whole user hive.
class LookUpShellFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // scratch_ is built before SetUp and destroyed after TearDown, so the key outlives the
    // redirection.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, scratch_.get()), ERROR_SUCCESS);
  }
  void TearDown() override { RegOverridePredefKey(HKEY_CURRENT_USER, nullptr); }

  void Put(const wchar_t* name, DWORD type, const std::wstring& text) {
    // The size counts the terminating NUL, so each value is stored as a terminated string.
    ASSERT_TRUE(scratch_.Put(kShellFoldersKey, name, type, text.c_str(),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
  }

  RegistryScratchKey scratch_;
};

TEST_F(LookUpShellFoldersTest, EachVariableGetsItsOwnFolder) {
  Put(L"Startup", REG_SZ, L"C:\\Profile\\Autostart");
  Put(L"Cookies", REG_SZ, L"C:\\Profile\\Cookies");
  Put(L"Programs", REG_SZ, L"C:\\Profile\\Programme");
  ProgramState state;
  LookUpShellFolders(state);
  EXPECT_EQ(state.StartupPath, "C:\\Profile\\Autostart");
  EXPECT_EQ(state.CookiePath, "C:\\Profile\\Cookies");
  EXPECT_EQ(state.ProgramsPath, "C:\\Profile\\Programme");
}

TEST_F(LookUpShellFoldersTest, AMissingCookieFolderLeavesOnlyItsVariableEmpty) {
  Put(L"Startup", REG_SZ, L"C:\\Profile\\Autostart");
  Put(L"Programs", REG_SZ, L"C:\\Profile\\Programme");
  ProgramState state;
  // A stale value shows that the lookup overwrites the field instead of keeping it when the value
  // is missing.
  state.CookiePath = "left over";
  LookUpShellFolders(state);
  EXPECT_EQ(state.CookiePath, "");
  EXPECT_EQ(state.StartupPath, "C:\\Profile\\Autostart");
  EXPECT_EQ(state.ProgramsPath, "C:\\Profile\\Programme");
}

TEST_F(LookUpShellFoldersTest, AnExpandableCookieFolderIsNotRead) {
  Put(L"Cookies", REG_EXPAND_SZ, L"%USERPROFILE%\\Cookies");
  ProgramState state;
  LookUpShellFolders(state);
  EXPECT_EQ(state.CookiePath, "");
}

TEST_F(LookUpShellFoldersTest, ARelativeCookieFolderIsNoCookieFolder) {
  // The test expects a path with no drive or root to be rejected, leaving the field empty.
  Put(L"Cookies", REG_SZ, L"Cookies");
  ProgramState state;
  LookUpShellFolders(state);
  EXPECT_EQ(state.CookiePath, "");
}

TEST_F(LookUpShellFoldersTest, NoShellFoldersAtAllLeavesEveryVariableEmpty) {
  ProgramState state;
  LookUpShellFolders(state);
  EXPECT_EQ(state.StartupPath, "");
  EXPECT_EQ(state.CookiePath, "");
  EXPECT_EQ(state.ProgramsPath, "");
}

}  // namespace
}  // namespace krumel
