/*
 * Hands cookies to WinINet and takes them back again. StoreSiteCookie sets each cookie with path /
 * and an expiry 365 days ahead. ForgetSiteCookie first asks whether the library returns a cookie
 * of that name for the site. Only then does it overwrite the cookie with a date in 1970, which
 * makes the library drop it.
 */
#include "site_cookie.h"

#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <string>

namespace krumel::demo {
namespace {

// The moment a year from now in the cookie date form, "Wdy, DD-Mon-YYYY HH:MM:SS GMT".
std::string OneYearFromNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // FILETIME counts 100-nanosecond ticks, so one day is 864,000,000,000 ticks.
  constexpr unsigned long long kTicksPerDay = 24ULL * 60 * 60 * 10'000'000;
  ticks.QuadPart += 365 * kTicksPerDay;
  const FILETIME later{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME time{};
  FileTimeToSystemTime(&later, &time);
  // wDayOfWeek counts from 0 for Sunday, and wMonth runs from 1 to 12, hence the index wMonth - 1.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The date form needs 29 characters plus the terminator, which fits in 40.
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02u-%s-%04u %02u:%02u:%02u GMT", kDays[time.wDayOfWeek],
                time.wDay, kMonths[time.wMonth - 1], time.wYear, time.wHour, time.wMinute,
                time.wSecond);
  return text;
}

std::string UrlOf(const SiteVisit& visit) {
  return std::string("http://") + visit.host + "/";
}

}  // namespace

bool StoreSiteCookie(const SiteVisit& visit) {
  const std::string data = std::string(visit.value) + "; expires=" + OneYearFromNow() + "; path=/";
  return InternetSetCookieA(UrlOf(visit).c_str(), visit.name, data.c_str()) != FALSE;
}

bool ForgetSiteCookie(const SiteVisit& visit) {
  const std::string url = UrlOf(visit);
  char held[1024] = {};
  DWORD size = sizeof held;
  if (!InternetGetCookieA(url.c_str(), visit.name, held, &size)) return false;
  // The cookie must be set again with the same URL, name and path so that the past expiry replaces
  // the stored one.
  return InternetSetCookieA(url.c_str(), visit.name,
                            "gone; expires=Thu, 01-Jan-1970 00:00:01 GMT; path=/") != FALSE;
}

}  // namespace krumel::demo
