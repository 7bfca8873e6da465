/*
 * Tests Win32DateFormatter::GeneralDate and SystemClock against Windows' own time conversions
 * under German regional settings. Expected texts are not written out but built by Fill from the
 * user locale's short-date and time pictures, so they match whichever German form the system uses.
 * SetUp fails early under any other locale. AtLocalTime and the sweep test convert between local
 * wall time and FILETIME ticks through the system's current zone, so both sides of each comparison
 * share one set of zone rules.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/win32/system_clock.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_date_formatter.h"

namespace krumel {
namespace {

// The point in time at which the local clock shows `local`.
Timestamp AtLocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                      WORD milliseconds = 0) {
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  local.wSecond = second;
  local.wMilliseconds = milliseconds;
  SYSTEMTIME utc{};
  FILETIME file_time{};
  // A null zone means the current time zone, with its daylight-saving rules for that year.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &file_time)) {
    // On failure the test is marked failed, and the zero ticks from the initialiser are returned.
    ADD_FAILURE() << "cannot express the local time";
  }
  ULARGE_INTEGER ticks{};
  ticks.LowPart = file_time.dwLowDateTime;
  ticks.HighPart = file_time.dwHighDateTime;
  // FILETIME counts 100 ns ticks since 1601; Timestamp holds the same count as a signed value.
  return Timestamp{static_cast<std::int64_t>(ticks.QuadPart)};
}

std::wstring LocaleText(LCTYPE what) {
  wchar_t text[100] = {};
  // The zero-filled buffer leaves empty text if the query fails; longer results are cut at 100
  // characters.
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, text, 100);
  return text;
}

// Fills a picture string of the user's locale from the test's own numbers. It knows only the
// parts the German formats use; any other part fails the test, so a changed locale is noticed
// instead of compared wrongly.
std::string Fill(std::wstring picture, int year, int month, int day, int hour, int minute,
                 int second) {
  std::string text;
  const auto two = [](int n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return digits;
  };
  // The picture is read in runs of one repeated character: "dd.MM.yyyy" with 7, 3, 2026 gives
  // "07.03.2026", while "d.M.yyyy" gives "7.3.2026".
  for (std::size_t at = 0; at < picture.size();) {
    const wchar_t c = picture[at];
    std::size_t run = 1;
    while (at + run < picture.size() && picture[at + run] == c) ++run;
    // A single letter prints the number unpadded; two or more pad it to two digits.
    const auto part = [&](int n) { text += run >= 2 ? two(n) : std::to_string(n); };
    switch (c) {
      case L'y':
        if (run != 4) ADD_FAILURE() << "year picture of length " << run;
        text += std::to_string(year);
        break;
      case L'M':
        if (run > 2) ADD_FAILURE() << "month by name";
        part(month);
        break;
      case L'd':
        if (run > 2) ADD_FAILURE() << "day by name";
        part(day);
        break;
      case L'H':
        part(hour);
        break;
      case L'm':
        part(minute);
        break;
      case L's':
        part(second);
        break;
      case L'.':
      case L':':
      case L'/':
      case L'-':
      case L' ':
        // Separators are copied as they stand; all five are ASCII, so the narrowing cast keeps
        // them.
        text.append(run, static_cast<char>(c));
        break;
      default:
        ADD_FAILURE() << "picture part not known to the test: " << ToUtf8(picture.substr(at));
        // Stops at the first unknown part; the cut-short text then fails the comparison as well.
        return text;
    }
    at += run;
  }
  return text;
}

class GeneralDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test runs under the German regional settings.
    ASSERT_EQ(ToUtf8(LocaleText(LOCALE_SNAME)), "de-DE");
    date_picture_ = LocaleText(LOCALE_SSHORTDATE);
    time_picture_ = LocaleText(LOCALE_STIMEFORMAT);
  }

  std::string Expected(int year, int month, int day, int hour, int minute, int second,
                       bool with_time) const {
    // Each picture uses only its own parts, so zeros fill the fields it never reads.
    std::string text = Fill(date_picture_, year, month, day, 0, 0, 0);
    if (with_time) {
      text += ' ';
      text += Fill(time_picture_, 0, 0, 0, hour, minute, second);
    }
    return text;
  }

  std::wstring date_picture_;
  std::wstring time_picture_;
  Win32DateFormatter dates_;
};

TEST_F(GeneralDateTest, ShortDateBlankLongTimeInTheLocalZone) {
  const std::string shown = dates_.GeneralDate(AtLocalTime(2026, 3, 7, 14, 5, 9));
  EXPECT_EQ(shown, Expected(2026, 3, 7, 14, 5, 9, true));
  // Wine's and Windows' German forms, as a guard on the expectation itself.
  EXPECT_TRUE(shown == "7.3.2026 14:05:09" || shown == "07.03.2026 14:05:09") << shown;
}

struct MidnightCase {
  WORD hour, minute, second, milliseconds;
  bool with_time;
};

TEST_F(GeneralDateTest, LeavesOutTheTimeOnlyAtMidnight) {
  // Milliseconds do not count: 0:00:00.999 still leaves the time out, while 0:00:01 shows it.
  const MidnightCase cases[] = {
      {0, 0, 0, 0, false}, {0, 0, 0, 999, false}, {0, 0, 1, 0, true},    {0, 1, 0, 0, true},
      {1, 0, 0, 0, true},  {12, 0, 0, 0, true},   {23, 59, 59, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        dates_.GeneralDate(AtLocalTime(2025, 12, 31, c.hour, c.minute, c.second, c.milliseconds)),
        Expected(2025, 12, 31, c.hour, c.minute, c.second, c.with_time))
        << c.hour << ":" << c.minute << ":" << c.second << "." << c.milliseconds;
  }
}

// The formatter asks the zone's rules once an hour; every point of two years, the zone's changes
// included, still reads as the rules give it point by point.
TEST_F(GeneralDateTest, EveryPointReadsAsTheZonesRulesGiveIt) {
  const Timestamp first = AtLocalTime(2025, 1, 1, 0, 0, 0);
  // A step of 3 h 13 min 17.1234567 s drifts across every hour, minute and second instead of
  // landing on the same clock times; over 2 × 366 days that is about 5,450 points, covering both
  // zone changes of each year.
  constexpr std::int64_t kStep = (3 * 3600 + 13 * 60 + 17) * kTicksPerSecond + 1234567;
  for (std::int64_t ticks = first.ticks;
       ticks < first.ticks + 2 * 366 * 24 * 3600 * kTicksPerSecond; ticks += kStep) {
    ULARGE_INTEGER value{};
    value.QuadPart = static_cast<ULONGLONG>(ticks);
    const FILETIME file_time{value.LowPart, value.HighPart};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    ASSERT_TRUE(FileTimeToSystemTime(&file_time, &utc));
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    // Midnight is judged by local wall-clock seconds, matching the rule checked above.
    const bool midnight = local.wHour == 0 && local.wMinute == 0 && local.wSecond == 0;
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(dates_.GeneralDate(Timestamp{ticks}),
              Expected(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                       local.wSecond, !midnight));
  }
}

TEST_F(GeneralDateTest, ATimeTheSystemCannotExpressGivesTheEmptyText) {
  // -1 becomes a FILETIME above the range FileTimeToSystemTime accepts, so the conversion fails.
  EXPECT_EQ(dates_.GeneralDate(Timestamp{-1}), "");
}

TEST(SystemClockTest, TellsTheSystemsTimeInFileTimeTicks) {
  SYSTEMTIME before_system{};
  GetSystemTime(&before_system);
  FILETIME before{};
  ASSERT_TRUE(SystemTimeToFileTime(&before_system, &before));
  const Timestamp now = SystemClock().Now();
  ULARGE_INTEGER expected{};
  expected.LowPart = before.dwLowDateTime;
  expected.HighPart = before.dwHighDateTime;
  // GetSystemTime drops everything below the millisecond; the clock may only be later.
  const std::int64_t ahead = now.ticks - static_cast<std::int64_t>(expected.QuadPart);
  EXPECT_GE(ahead, 0);
  // Five seconds bounds how late the clock may read on a slow run.
  EXPECT_LT(ahead, 5 * kTicksPerSecond);
}

}  // namespace
}  // namespace krumel
