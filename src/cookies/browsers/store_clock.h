#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/timestamp.h"

namespace krumel {

// The stores count time from 1601 (Chromium, as Windows does) or from 1970 (Firefox).
inline constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;

// `count` units of `ticks_per_unit` ticks after `epoch`; nothing for a count of zero or below,
// which the stores write where they hold no time, and for one beyond what a Timestamp holds.
inline std::optional<Timestamp> TimeAfter(std::int64_t epoch, std::int64_t count,
                                          std::int64_t ticks_per_unit) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (count <= 0 || count > (kMax - epoch) / ticks_per_unit) return std::nullopt;
  return Timestamp{epoch + count * ticks_per_unit};
}

}  // namespace krumel
