#pragma once

#include <string>

namespace krumel::testing {

// Has the system's internet library store a cookie that outlives the session, as a browser
// does when a site sets one: it lands as a per-site ".txt" file in the user's cookie folder.
// False when the library refused.
bool SetPersistentCookie(const std::string& url, const std::string& name, const std::string& value);

// Removes such a cookie again by setting it with a date in the past.
bool ExpireCookie(const std::string& url, const std::string& name);

}  // namespace krumel::testing
