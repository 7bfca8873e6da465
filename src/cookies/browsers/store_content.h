#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cookies/browsers/cookie_store.h"
#include "platform/timestamp.h"

namespace krumel {

inline constexpr std::string_view kEncryptedValue = "(verschlüsselt)";
inline constexpr std::string_view kPathLabel = "Pfad: ";
inline constexpr std::string_view kExpiryLabel = "Ablauf: ";
inline constexpr std::string_view kSessionEnd = "Sitzungsende";

// The content view's text for a site: one line per cookie, "name=value; Pfad: path; Ablauf:
// date", with "(verschlüsselt)" for a value the browser keeps encrypted and "Sitzungsende" for a
// cookie without an expiry date. Lines end in LF, the last one without.
std::string CookieLines(const std::vector<StoreCookie>& cookies, const DateFormatter& dates);

}  // namespace krumel
