#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace krumel {

// The channel's limits: each message, in either direction, is at most 1 MB of UTF-8 JSON.
inline constexpr std::size_t kMaxMessageBytes = 1024 * 1024;
inline constexpr std::size_t kMaxSiteLength = 255;
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxCookieTextLength = 8192;
inline constexpr std::size_t kMaxSitesPerMessage = 50000;
inline constexpr std::size_t kMaxCookiesPerSite = 10000;

// The bridge's first message: which program started it ("chrome.exe"; empty when unknown).
// `waited`: the bridge started before Krumel's did, so the browser ran unwatched for a while.
struct BridgeHello {
  std::string parent;
  bool waited = false;
};

// The extension's first message after each connect: the brand it found and its profile's ID.
struct ExtensionHello {
  std::string browser;  // "Chrome", "Firefox", ...; empty when the extension could not tell
  std::string profile;  // the random ID the extension keeps in its storage
};

struct SiteCount {
  std::string site;  // a cookie's domain without its leading dot
  std::uint64_t cookies = 0;
  friend bool operator==(const SiteCount&, const SiteCount&) = default;
};

// One chunk of the profile's sites; part 0 begins a snapshot, `done` ends it.
struct SnapshotPart {
  std::uint64_t part = 0;
  std::vector<SiteCount> sites;
  bool done = false;
};

// A site's cookies changed; it holds this many now (0: none left).
struct SiteChange {
  SiteCount site;
};

struct SiteRemoval {
  std::string site;
  bool ok = false;
};

// The answer to a removal request: which sites the browser removed.
struct Removed {
  std::uint64_t request = 0;
  std::vector<SiteRemoval> sites;
};

struct LiveCookie {
  std::string name;
  std::string value;
  std::string path;
  std::optional<std::int64_t> expires;  // Unix seconds; nothing for a session cookie
};

// The answer to a content request: one site's cookies with their values.
struct Content {
  std::uint64_t request = 0;
  std::vector<LiveCookie> cookies;
};

// What reaches Krumel's from the bridge.
using InboundMessage =
    std::variant<BridgeHello, ExtensionHello, SnapshotPart, SiteChange, Removed, Content>;

// Reads one message that came from the bridge or the extension. Nothing unless the text is UTF-8
// JSON of one of the known shapes: every field known, of its type, within its bounds.
std::optional<InboundMessage> ParseInbound(std::string_view text);

// What Krumel's asks of the extension.
struct RemoveRequest {
  std::uint64_t request = 0;
  std::vector<std::string> sites;
};
struct ContentRequest {
  std::uint64_t request = 0;
  std::string site;
};
// What the bridge says to the extension by itself: Krumel's is there (again), report everything.
struct Resync {};

using OutboundMessage = std::variant<RemoveRequest, ContentRequest, Resync>;

// Reads one message on its way to the extension, under the same rules as ParseInbound.
std::optional<OutboundMessage> ParseOutbound(std::string_view text);

std::string ToJson(const InboundMessage& message);
std::string ToJson(const OutboundMessage& message);

}  // namespace krumel
