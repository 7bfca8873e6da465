#include "platform/win32/win32_date_formatter.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

std::wstring ShortDate(const SYSTEMTIME& local) {
  const int length = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr,
                                     nullptr, 0, nullptr);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, text.data(), length,
                  nullptr);
  text.resize(static_cast<std::size_t>(length - 1));
  return text;
}

std::wstring LongTime(const SYSTEMTIME& local) {
  const int length = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, text.data(), length);
  text.resize(static_cast<std::size_t>(length - 1));
  return text;
}

}  // namespace

std::string Win32DateFormatter::GeneralDate(Timestamp when) const {
  if (when.ticks < 0) return {};
  ULARGE_INTEGER ticks{};
  ticks.QuadPart = static_cast<ULONGLONG>(when.ticks);
  FILETIME utc_file_time{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&utc_file_time, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  // The shown time has whole seconds, so a time within the first second of the day reads as
  // midnight and is left out, as the general date does for midnight.
  std::wstring text = ShortDate(local);
  if (local.wHour != 0 || local.wMinute != 0 || local.wSecond != 0) {
    text += L' ';
    text += LongTime(local);
  }
  return ToUtf8(text);
}

}  // namespace krumel
