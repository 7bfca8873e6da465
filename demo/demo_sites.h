#pragma once

#include <array>

namespace krumel::demo {

// A site the demo visits and the cookie it leaves, as a browser would receive it.
struct SiteVisit {
  const char* host;
  const char* name;
  const char* value;
};

// Hosts under ".example", which is reserved and never names a real site.
inline constexpr std::array kSiteVisits{
    SiteVisit{"nachrichten.example", "ressort", "politik"},
    SiteVisit{"werbung.example", "besucher", "a7f3-19c2-5d80"},
    SiteVisit{"shop.example", "warenkorb", "3-artikel"},
    SiteVisit{"wetter.example", "ort", "Hamburg"},
    SiteVisit{"zaehler.example", "besuche", "1"},
};

}  // namespace krumel::demo
