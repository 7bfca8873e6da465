#pragma once

#include <cstdint>
#include <optional>

#include "cookies/browsers/cookie_store.h"

namespace krumel {

// Firefox's cookie store "cookies.sqlite": the table "moz_cookies", hosts in "host", creation
// times in microseconds since 1970, values as sent by the site.
extern const StoreFormat kFirefoxStore;

// Firefox's expiry: seconds since 1970 in older stores, milliseconds in current ones (Firefox ESR
// 153 writes 1797140614757 for a cookie that ends at 2026-12-13 05:43:34 UTC). A count of
// seconds reaches 10^11 only in the year 5138, so counts from there on are milliseconds.
std::optional<Timestamp> FirefoxExpiry(std::int64_t raw);

}  // namespace krumel
