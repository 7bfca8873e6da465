/*
 * Reads the system's precise UTC time as a FILETIME and joins its two 32-bit halves into one
 * Timestamp's ticks.
 */
#include "platform/win32/system_clock.h"

#include <windows.h>

namespace krumel {

Timestamp SystemClock::Now() const {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  return Timestamp{static_cast<std::int64_t>(ticks.QuadPart)};
}

}  // namespace krumel
