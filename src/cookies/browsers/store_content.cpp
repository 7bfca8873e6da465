/*
 * Builds the content view's text from a site's cookies, one line per cookie, dates through the
 * given formatter.
 */
#include "cookies/browsers/store_content.h"

namespace krumel {

std::string CookieLines(const std::vector<StoreCookie>& cookies, const DateFormatter& dates) {
  std::string text;
  for (const StoreCookie& cookie : cookies) {
    // LF goes only between lines, so none follows the last.
    if (!text.empty()) text += '\n';
    text += cookie.name;
    text += '=';
    text += cookie.value ? std::string_view(*cookie.value) : kEncryptedValue;
    text += "; ";
    text += kPathLabel;
    text += cookie.path;
    text += "; ";
    text += kExpiryLabel;
    text += cookie.expiry ? dates.GeneralDate(*cookie.expiry) : std::string(kSessionEnd);
  }
  return text;
}

}  // namespace krumel
