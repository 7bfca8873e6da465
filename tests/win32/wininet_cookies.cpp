/*
 * Both helpers call InternetSetCookieA with an expires attribute, far in the future so that the
 * cookie persists or in the past so that it is removed, and each reports whether the call
 * succeeded.
 */
#include "win32/wininet_cookies.h"

#include <windows.h>
#include <wininet.h>

namespace krumel::testing {

bool SetPersistentCookie(const std::string& url, const std::string& name,
                         const std::string& value) {
  const std::string data = value + "; expires=Fri, 31-Dec-2099 23:59:59 GMT";
  return InternetSetCookieA(url.c_str(), name.c_str(), data.c_str()) != FALSE;
}

bool ExpireCookie(const std::string& url, const std::string& name) {
  return InternetSetCookieA(url.c_str(), name.c_str(),
                            "gone; expires=Thu, 01-Jan-1970 00:00:01 GMT") != FALSE;
}

}  // namespace krumel::testing
