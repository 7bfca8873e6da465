#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/browsers/sqlite_database.h"
#include "platform/timestamp.h"

namespace krumel {

// One site of a store: the cookies whose host is the site, with or without a leading dot.
struct StoreSite {
  std::string site;                 // the host as the store holds it, without a leading dot
  std::optional<Timestamp> newest;  // the newest creation time among its cookies

  friend bool operator==(const StoreSite&, const StoreSite&) = default;
};

// One cookie of a site, for the content view.
struct StoreCookie {
  std::string name;
  std::string path;
  std::optional<std::string> value;  // nothing when the browser keeps it encrypted
  std::optional<Timestamp> expiry;   // nothing when it ends with the browser's session

  friend bool operator==(const StoreCookie&, const StoreCookie&) = default;
};

// What tells one browser's store format from another's: its statements and its clocks.
struct StoreFormat {
  // Rows of host and newest raw creation time, one per host, in ascending order of host.
  std::string_view sites_query;
  // Rows of name, path, value (NULL when encrypted) and raw expiry, of the hosts ?1 and ?2, in
  // order of name and path.
  std::string_view cookies_query;
  // Deletes every cookie of the hosts ?1 and ?2.
  std::string_view delete_statement;
  // Raw times into points in time; nothing where the store holds no usable time.
  std::optional<Timestamp> (*creation_time)(std::int64_t raw);
  std::optional<Timestamp> (*expiry_time)(std::int64_t raw);
};

// The sites of a store in ascending order, ".example.com" and "example.com" as one site.
// Nothing when the store cannot be read or does not have the format's tables and columns.
std::optional<std::vector<StoreSite>> ReadSites(SqliteDatabase& store, const StoreFormat& format);

// The cookies of one site, in order of name and path; nothing when the store cannot be read.
std::optional<std::vector<StoreCookie>> ReadCookiesOf(SqliteDatabase& store,
                                                      const StoreFormat& format,
                                                      std::string_view site);

// Deletes every cookie of these sites in one transaction. Gives the number of sites that had
// cookies to delete, or nothing when the transaction failed and the store is as it was; a store
// whose file SQLite's quick check finds damaged is not written.
std::optional<std::uint64_t> DeleteSites(SqliteDatabase& store, const StoreFormat& format,
                                         const std::vector<std::string>& sites);

}  // namespace krumel
