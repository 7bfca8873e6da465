/*
 * Checks the about-box helpers against fixed expected strings, CutValueText against registry-style
 * buffers, and LaunchSysInfo against a FakeSystem that records every registry read and every
 * program start. Each parameterised suite names its cases through their name field, so a failure
 * reports which layout broke.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/about_rules.h"

namespace krumel {
namespace {

TEST(AboutTexts, MailLinkCarriesTheSubjectUnencoded) {
  EXPECT_EQ(MailLink(), "mailto:" + std::string(kContactAddress) + "?subject=Frage zu Krumel's");
}

TEST(AboutTexts, FrameCaptionShowsTheVersionAsPlainDecimals) {
  // Two spaces stand before "Ver.", and the numbers carry no padding.
  EXPECT_EQ(AboutFrameCaption(1, 1, 0), "Krumel's  Ver. 1.1.0");
  EXPECT_EQ(AboutFrameCaption(2, 10, 7), "Krumel's  Ver. 2.10.7");
}

TEST(AboutTexts, TermsPathJoinsTheFolderAsItStands) {
  EXPECT_EQ(TermsFilePath("C:\\Programme\\Krumel"), "C:\\Programme\\Krumel\\Lizenz.txt");
  // A folder that already ends in a backslash still gets one added, giving two.
  EXPECT_EQ(TermsFilePath("C:\\"), "C:\\\\Lizenz.txt");
}

TEST(AboutTexts, NumberValueIsHexadecimalAfterAmpersandH) {
  EXPECT_EQ(NumberValueText(0), "&h0");
  EXPECT_EQ(NumberValueText(0xBEEF), "&hBEEF");
  // Upper-case digits, no leading zeros, and the full 32-bit maximum is written in eight digits.
  EXPECT_EQ(NumberValueText(0xFFFFFFFFu), "&hFFFFFFFF");
}

// buffer is what the read returned, data_bytes is the size reported in bytes, and text is the
// expected result, where nullopt means no value at all.
struct CutCase {
  const char* name;
  std::u16string buffer;
  std::size_t data_bytes;
  std::optional<std::u16string> text;
};

class ValueCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ValueCut, DropsOnlyTheTerminatingNul) {
  const CutCase& c = GetParam();
  // 18 bytes are nine char16_t, eight characters and the NUL; 16 bytes are the same eight without
  // the NUL. Both give the same text.
  EXPECT_EQ(CutValueText<char16_t>(c.buffer, c.data_bytes), c.text);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Buffers, ValueCut,
    ::testing::Values(CutCase{"Terminated", u"C:\\x.exe\0\0\0"s, 18, u"C:\\x.exe"},
                      CutCase{"Unterminated", u"C:\\x.exe\0\0\0"s, 16, u"C:\\x.exe"},
                      CutCase{"OnlyTheTerminator", u"\0\0\0"s, 2, u""},
                      CutCase{"NoDataAtAll", u"\0\0\0"s, 0, std::nullopt},
                      // Half a character is no character.
                      CutCase{"SingleByte", u"A\0\0"s, 1, std::nullopt},
                      CutCase{"MoreThanTheBuffer", u"abc"s, 8, std::nullopt},
                      CutCase{"FillsTheBuffer", u"abc"s, 6, u"abc"}),
    [](const auto& test) { return std::string(test.param.name); });

// Registry values, files and program starts as a test lays them out.
class FakeSystem final : public SysInfoSystem {
 public:
  // Values are looked up under "key|value". An absent entry gives kMissing, an entry holding
  // nullopt gives kNoData.
  ValueRead ReadMachineValue(std::string_view key, std::string_view value,
                             std::string& result) override {
    const std::string name = std::string(key) + "|" + std::string(value);
    reads.push_back(name);
    const auto found = values.find(name);
    if (found == values.end()) {
      result.clear();
      return ValueRead::kMissing;
    }
    if (!found->second) {
      result.clear();
      return ValueRead::kNoData;
    }
    result = *found->second;
    return ValueRead::kFound;
  }
  bool FileExists(const std::string& path) override {
    return std::find(files.begin(), files.end(), path) != files.end();
  }
  // Every attempt is recorded; it succeeds only for a path listed in files.
  bool StartProgram(const std::string& path) override {
    started.push_back(path);
    return FileExists(path);
  }

  std::map<std::string, std::optional<std::string>> values;  // nullopt: a value without data
  std::vector<std::string> files;
  std::vector<std::string> reads;
  std::vector<std::string> started;
};

// These names fix the order of reads the cases expect.
const std::string kPath = std::string(kMsInfoKey) + "|PATH";
const std::string kLocation = std::string(kToolsLocationKey) + "|MSINFO";

struct SysInfoCase {
  const char* name;
  std::map<std::string, std::optional<std::string>> values;
  std::vector<std::string> files;
  bool started;
  std::vector<std::string> reads;
  std::vector<std::string> attempts;
};

class SysInfo : public ::testing::TestWithParam<SysInfoCase> {};

TEST_P(SysInfo, FollowsTheFirstLocationThatAnswers) {
  const SysInfoCase& c = GetParam();
  FakeSystem system;
  system.values = c.values;
  system.files = c.files;

  // Each case checks the result, which registry values were read and in what order, and which
  // paths were started.
  EXPECT_EQ(LaunchSysInfo(system), c.started);
  EXPECT_EQ(system.reads, c.reads);
  EXPECT_EQ(system.started, c.attempts);
}

// PATH is read first, and the location key only when PATH is missing. A PATH value without data
// still ends the search, with nothing started. The location is joined with "\MSINFO32.EXE" only
// when it has data, so the listed "\MSINFO32.EXE" is never tried.
INSTANTIATE_TEST_SUITE_P(
    Registry, SysInfo,
    ::testing::Values(
        SysInfoCase{"PathStarts",
                    {{kPath, "C:\\Tools\\msinfo32.exe"}},
                    {"C:\\Tools\\msinfo32.exe"},
                    true,
                    {kPath},
                    {"C:\\Tools\\msinfo32.exe"}},
        // A named file that does not start is the answer: the second location is not tried.
        SysInfoCase{"PathNamesAMissingFile",
                    {{kPath, "C:\\gone.exe"}, {kLocation, "C:\\Tools"}},
                    {"C:\\Tools\\MSINFO32.EXE"},
                    false,
                    {kPath},
                    {"C:\\gone.exe"}},
        SysInfoCase{"PathWithoutData",
                    {{kPath, std::nullopt}, {kLocation, "C:\\Tools"}},
                    {"C:\\Tools\\MSINFO32.EXE"},
                    false,
                    {kPath},
                    {}},
        SysInfoCase{"LocationHoldsTheTool",
                    {{kLocation, "C:\\Tools"}},
                    {"C:\\Tools\\MSINFO32.EXE"},
                    true,
                    {kPath, kLocation},
                    {"C:\\Tools\\MSINFO32.EXE"}},
        SysInfoCase{"LocationWithoutTheTool",
                    {{kLocation, "C:\\Tools"}},
                    {},
                    false,
                    {kPath, kLocation},
                    {}},
        SysInfoCase{"LocationWithoutData",
                    {{kLocation, std::nullopt}},
                    {"\\MSINFO32.EXE"},
                    false,
                    {kPath, kLocation},
                    {}},
        SysInfoCase{"NeitherLocation", {}, {}, false, {kPath, kLocation}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace krumel
