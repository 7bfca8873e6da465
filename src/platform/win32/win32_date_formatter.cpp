#include "platform/win32/win32_date_formatter.h"

#include <windows.h>

#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/win32/wide_text.h"

namespace krumel {
namespace {

// Most texts fit the buffer on the stack; a longer one is asked for its length first.
template <typename Format>
std::wstring Formatted(Format format) {
  wchar_t buffer[128];
  int length = format(buffer, static_cast<int>(std::size(buffer)));
  if (length > 0) return std::wstring(buffer, static_cast<std::size_t>(length - 1));
  length = format(nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  if (format(text.data(), length) <= 0) return {};
  text.resize(static_cast<std::size_t>(length - 1));
  return text;
}

std::wstring ShortDate(const SYSTEMTIME& local) {
  return Formatted([&local](wchar_t* text, int size) {
    return GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, text, size,
                           nullptr);
  });
}

std::wstring LongTime(const SYSTEMTIME& local) {
  return Formatted([&local](wchar_t* text, int size) {
    return GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, text, size);
  });
}

FILETIME ToFileTime(std::int64_t ticks) {
  ULARGE_INTEGER value{};
  value.QuadPart = static_cast<ULONGLONG>(ticks);
  return FILETIME{value.LowPart, value.HighPart};
}

// What the time zone's rules give for this point in time: the local clock less UTC, both to
// the millisecond, as SystemTimeToTzSpecificLocalTime has it.
std::optional<std::int64_t> SystemOffsetAt(std::int64_t utc_ticks) {
  if (utc_ticks < 0) return std::nullopt;
  const FILETIME utc_file_time = ToFileTime(utc_ticks);
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  FILETIME local_file_time{};
  if (!FileTimeToSystemTime(&utc_file_time, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &local_file_time)) {
    return std::nullopt;
  }
  ULARGE_INTEGER local_ticks{};
  local_ticks.LowPart = local_file_time.dwLowDateTime;
  local_ticks.HighPart = local_file_time.dwHighDateTime;
  const std::int64_t whole_milliseconds = utc_ticks - utc_ticks % (kTicksPerSecond / 1000);
  return static_cast<std::int64_t>(local_ticks.QuadPart) - whole_milliseconds;
}

}  // namespace

Win32DateFormatter::Win32DateFormatter() : offsets_(&SystemOffsetAt) {}

std::string Win32DateFormatter::GeneralDate(Timestamp when) const {
  if (when.ticks < 0) return {};
  const std::optional<std::int64_t> offset = offsets_.OffsetAt(when.ticks);
  if (!offset || when.ticks + *offset < 0) return {};
  const FILETIME local_file_time = ToFileTime(when.ticks + *offset);
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&local_file_time, &local)) return {};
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
