/*
 * Reads and writes the JSON messages exchanged with the bridge and the extension, using
 * nlohmann::json. A parse rejects text over `kMaxMessageBytes`, parses without exceptions and
 * dispatches on the string in "type". The matching reader then demands exactly its set of keys,
 * checks each value's JSON type and bounds, and builds the variant alternative. Any failed field
 * makes the whole message nothing. The writers, used through `std::visit`, emit the same key sets
 * the readers demand.
 */
#include "cookies/live/live_message.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

namespace krumel {
namespace {

using Json = nlohmann::json;

// A site is a host as a cookie's domain gives it: letters, digits and the few marks of host
// names and IP addresses.
bool IsSite(std::string_view text) {
  // An empty text or one over 255 characters fails; otherwise "[::1]" and "example.com" pass, but
  // "example.com/" fails on the slash.
  if (text.empty() || text.size() > kMaxSiteLength) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
  });
}

// The ID allows only ASCII letters, digits and '-'; "a1-B2" passes, and "a b" fails on the space.
bool IsProfileId(std::string_view text) {
  if (text.empty() || text.size() > kMaxNameLength) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// Only bytes below 0x20 are refused; the unsigned cast lets UTF-8 bytes of 0x80 and above pass.
bool IsPrintable(std::string_view text, std::size_t max_length) {
  return text.size() <= max_length && std::none_of(text.begin(), text.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20;
         });
}

// An object whose keys are all among these, each present.
bool HasExactly(const Json& value, std::initializer_list<std::string_view> keys) {
  // An equal size plus every key present means no key is missing and none is extra;
  // `{"site":"a","cookies":1,"x":0}` fails on its size of 3.
  if (!value.is_object() || value.size() != keys.size()) return false;
  return std::all_of(keys.begin(), keys.end(),
                     [&](std::string_view key) { return value.contains(key); });
}

std::optional<std::string> StringOf(const Json& value, std::size_t max_length) {
  if (!value.is_string()) return std::nullopt;
  // The string is read by reference, so it is copied only once it has passed the length check.
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() > max_length) return std::nullopt;
  return text;
}

std::optional<std::string> SiteOf(const Json& value) {
  auto text = StringOf(value, kMaxSiteLength);
  if (!text || !IsSite(*text)) return std::nullopt;
  return text;
}

std::optional<std::uint64_t> CountOf(const Json& value) {
  // An unsigned value passes, and so does a signed one when it is not negative; -1, 2.0, "3" and
  // true all fail.
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
    return std::nullopt;
  return value.get<std::uint64_t>();
}

std::optional<bool> FlagOf(const Json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

std::optional<SiteCount> SiteCountOf(const Json& value) {
  if (!HasExactly(value, {"site", "cookies"})) return std::nullopt;
  auto site = SiteOf(value["site"]);
  const auto cookies = CountOf(value["cookies"]);
  // A count above `kMaxCookiesPerSite` fails the whole entry, just as a malformed site does.
  if (!site || !cookies || *cookies > kMaxCookiesPerSite) return std::nullopt;
  return SiteCount{std::move(*site), *cookies};
}

// Each element of the array through `read`; nothing when the array is too long or one fails.
template <typename Read>
auto ListOf(const Json& value, std::size_t max_count, Read read)
    -> std::optional<std::vector<typename decltype(read(value))::value_type>> {
  // The count limit is checked before any element is read, and a single bad element fails the
  // whole list.
  if (!value.is_array() || value.size() > max_count) return std::nullopt;
  std::vector<typename decltype(read(value))::value_type> list;
  list.reserve(value.size());
  for (const Json& element : value) {
    auto item = read(element);
    if (!item) return std::nullopt;
    list.push_back(std::move(*item));
  }
  return list;
}

std::optional<InboundMessage> BridgeHelloOf(const Json& value) {
  if (!HasExactly(value, {"type", "parent", "waited"})) return std::nullopt;
  // The parent path may hold up to 260 characters; `IsPrintable` adds the refusal of control
  // characters.
  auto parent = StringOf(value["parent"], 260);
  const auto waited = FlagOf(value["waited"]);
  if (!parent || !IsPrintable(*parent, 260) || !waited) return std::nullopt;
  return BridgeHello{std::move(*parent), *waited};
}

std::optional<InboundMessage> ExtensionHelloOf(const Json& value) {
  if (!HasExactly(value, {"type", "browser", "profile"})) return std::nullopt;
  auto browser = StringOf(value["browser"], kMaxNameLength);
  auto profile = StringOf(value["profile"], kMaxNameLength);
  // The browser name may be any printable text, but the profile must be an ID as `IsProfileId`
  // defines it.
  if (!browser || !IsPrintable(*browser, kMaxNameLength) || !profile || !IsProfileId(*profile))
    return std::nullopt;
  return ExtensionHello{std::move(*browser), std::move(*profile)};
}

std::optional<InboundMessage> SnapshotPartOf(const Json& value) {
  if (!HasExactly(value, {"type", "part", "sites", "done"})) return std::nullopt;
  const auto part = CountOf(value["part"]);
  auto sites = ListOf(value["sites"], kMaxSitesPerMessage, SiteCountOf);
  const auto done = FlagOf(value["done"]);
  if (!part || !sites || !done) return std::nullopt;
  return SnapshotPart{*part, std::move(*sites), *done};
}

std::optional<InboundMessage> SiteChangeOf(const Json& value) {
  if (!HasExactly(value, {"type", "site", "cookies"})) return std::nullopt;
  // A change is a flat object; dropping "type" from a copy leaves exactly {"site","cookies"},
  // which `SiteCountOf` checks as strictly as a snapshot entry.
  Json count = value;
  count.erase("type");
  auto site = SiteCountOf(count);
  if (!site) return std::nullopt;
  return SiteChange{std::move(*site)};
}

std::optional<SiteRemoval> SiteRemovalOf(const Json& value) {
  if (!HasExactly(value, {"site", "ok"})) return std::nullopt;
  auto site = SiteOf(value["site"]);
  const auto ok = FlagOf(value["ok"]);
  if (!site || !ok) return std::nullopt;
  return SiteRemoval{std::move(*site), *ok};
}

std::optional<InboundMessage> RemovedOf(const Json& value) {
  if (!HasExactly(value, {"type", "request", "sites"})) return std::nullopt;
  const auto request = CountOf(value["request"]);
  auto sites = ListOf(value["sites"], kMaxSitesPerMessage, SiteRemovalOf);
  if (!request || !sites) return std::nullopt;
  return Removed{*request, std::move(*sites)};
}

std::optional<LiveCookie> LiveCookieOf(const Json& value) {
  if (!HasExactly(value, {"name", "value", "path", "expires"})) return std::nullopt;
  auto name = StringOf(value["name"], kMaxCookieTextLength);
  auto text = StringOf(value["value"], kMaxCookieTextLength);
  auto path = StringOf(value["path"], kMaxCookieTextLength);
  if (!name || !text || !path) return std::nullopt;
  const Json& expires = value["expires"];
  LiveCookie cookie{std::move(*name), std::move(*text), std::move(*path), std::nullopt};
  // `is_number_integer` is true for signed and unsigned JSON integers; an unsigned value above
  // INT64_MAX, such as 2^63, fails rather than wrapping to a negative number.
  if (expires.is_number_integer()) {
    if (expires.is_number_unsigned() &&
        expires.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    cookie.expires = expires.get<std::int64_t>();
  } else if (!expires.is_null()) {
    return std::nullopt;
  }
  return cookie;
}

std::optional<InboundMessage> ContentOf(const Json& value) {
  if (!HasExactly(value, {"type", "request", "cookies"})) return std::nullopt;
  const auto request = CountOf(value["request"]);
  auto cookies = ListOf(value["cookies"], kMaxCookiesPerSite, LiveCookieOf);
  if (!request || !cookies) return std::nullopt;
  return Content{*request, std::move(*cookies)};
}

std::optional<OutboundMessage> RemoveRequestOf(const Json& value) {
  if (!HasExactly(value, {"type", "request", "sites"})) return std::nullopt;
  const auto request = CountOf(value["request"]);
  auto sites = ListOf(value["sites"], kMaxSitesPerMessage, SiteOf);
  if (!request || !sites) return std::nullopt;
  return RemoveRequest{*request, std::move(*sites)};
}

std::optional<OutboundMessage> ContentRequestOf(const Json& value) {
  if (!HasExactly(value, {"type", "request", "site"})) return std::nullopt;
  const auto request = CountOf(value["request"]);
  auto site = SiteOf(value["site"]);
  if (!request || !site) return std::nullopt;
  return ContentRequest{*request, std::move(*site)};
}

// The JSON value of a message within the size limit; a discarded value when it is none.
Json ParseBounded(std::string_view text) {
  // Oversized text is refused before parsing; malformed JSON also comes back discarded, because
  // exceptions are off.
  if (text.size() > kMaxMessageBytes) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

std::string TypeOf(const Json& value) {
  // A discarded value or any non-object gives an empty type, which matches no branch in either
  // parser, so the result is nothing.
  if (!value.is_object()) return {};
  const auto type = value.find("type");
  if (type == value.end() || !type->is_string()) return {};
  return type->get<std::string>();
}

Json SiteCountJson(const SiteCount& site) {
  return Json{{"site", site.site}, {"cookies", site.cookies}};
}

struct InboundWriter {
  Json operator()(const BridgeHello& m) const {
    return {{"type", "bridge"}, {"parent", m.parent}, {"waited", m.waited}};
  }
  Json operator()(const ExtensionHello& m) const {
    return {{"type", "hello"}, {"browser", m.browser}, {"profile", m.profile}};
  }
  Json operator()(const SnapshotPart& m) const {
    Json sites = Json::array();
    for (const SiteCount& site : m.sites) sites.push_back(SiteCountJson(site));
    return {{"type", "snapshot"}, {"part", m.part}, {"sites", sites}, {"done", m.done}};
  }
  Json operator()(const SiteChange& m) const {
    // The change is written flat, which matches what `SiteChangeOf` reads back.
    return {{"type", "site"}, {"site", m.site.site}, {"cookies", m.site.cookies}};
  }
  Json operator()(const Removed& m) const {
    Json sites = Json::array();
    for (const SiteRemoval& site : m.sites) sites.push_back({{"site", site.site}, {"ok", site.ok}});
    return {{"type", "removed"}, {"request", m.request}, {"sites", sites}};
  }
  Json operator()(const Content& m) const {
    Json cookies = Json::array();
    for (const LiveCookie& c : m.cookies) {
      cookies.push_back({{"name", c.name},
                         {"value", c.value},
                         {"path", c.path},
                         {"expires", c.expires ? Json(*c.expires) : Json(nullptr)}});
    }
    return {{"type", "content"}, {"request", m.request}, {"cookies", cookies}};
  }
};

struct OutboundWriter {
  Json operator()(const RemoveRequest& m) const {
    return {{"type", "remove"}, {"request", m.request}, {"sites", m.sites}};
  }
  Json operator()(const ContentRequest& m) const {
    return {{"type", "content"}, {"request", m.request}, {"site", m.site}};
  }
  Json operator()(const Resync&) const { return {{"type", "resync"}}; }
};

}  // namespace

// "content" is an answer in this direction and a request in `ParseOutbound`; the function called
// decides which.
std::optional<InboundMessage> ParseInbound(std::string_view text) {
  const Json value = ParseBounded(text);
  const std::string type = TypeOf(value);
  if (type == "bridge") return BridgeHelloOf(value);
  if (type == "hello") return ExtensionHelloOf(value);
  if (type == "snapshot") return SnapshotPartOf(value);
  if (type == "site") return SiteChangeOf(value);
  if (type == "removed") return RemovedOf(value);
  if (type == "content") return ContentOf(value);
  return std::nullopt;
}

std::optional<OutboundMessage> ParseOutbound(std::string_view text) {
  const Json value = ParseBounded(text);
  const std::string type = TypeOf(value);
  if (type == "remove") return RemoveRequestOf(value);
  if (type == "content") return ContentRequestOf(value);
  // A resync must hold "type" and no other key.
  if (type == "resync" && HasExactly(value, {"type"})) return Resync{};
  return std::nullopt;
}

std::string ToJson(const InboundMessage& message) {
  // `dump(-1)` writes compact JSON; with the replace handler, invalid UTF-8 in a string becomes
  // U+FFFD instead of throwing.
  return std::visit(InboundWriter{}, message).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ToJson(const OutboundMessage& message) {
  return std::visit(OutboundWriter{}, message).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace krumel
