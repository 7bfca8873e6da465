#include "cookies/browsers/chromium_store.h"

#include "cookies/browsers/store_clock.h"

namespace krumel {
namespace {

std::optional<Timestamp> MicrosecondsSince1601(std::int64_t raw) {
  return TimeAfter(0, raw, 10);
}

}  // namespace

// A value is shown as stored only where the browser left it unencrypted (older stores kept it in
// "value"); otherwise it is encrypted and the row gives NULL.
const StoreFormat kChromiumStore{
    .sites_query =
        "SELECT host_key, MAX(creation_utc) FROM cookies GROUP BY host_key ORDER BY host_key",
    .cookies_query =
        "SELECT name, path,"
        " CASE WHEN value = '' AND length(encrypted_value) > 0 THEN NULL ELSE value END,"
        " expires_utc FROM cookies WHERE host_key IN (?1, ?2) ORDER BY name, path",
    .delete_statement = "DELETE FROM cookies WHERE host_key IN (?1, ?2)",
    .creation_time = MicrosecondsSince1601,
    // A session cookie has the expiry 0, which gives no time.
    .expiry_time = MicrosecondsSince1601,
};

}  // namespace krumel
