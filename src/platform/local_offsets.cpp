/*
 * Caches, for each whole UTC hour, whether the system's offset is the same at its first and last
 * millisecond. OffsetAt answers such hours from the cache and asks the lookup directly for any
 * point in the others.
 */
#include "platform/local_offsets.h"

#include "platform/timestamp.h"

namespace krumel {
namespace {

constexpr std::int64_t kTicksPerHour = 3600 * kTicksPerSecond;
constexpr std::int64_t kTicksPerMillisecond = kTicksPerSecond / 1000;
// Enough hours for decades of cookies; past it the hours are asked again.
constexpr std::size_t kMostHoursKept = 1 << 18;

// Floor division, so negative ticks fall into the hour below zero: one tick before zero gives hour
// -1, not 0.
std::int64_t HourOf(std::int64_t ticks) {
  return ticks >= 0 ? ticks / kTicksPerHour : (ticks - kTicksPerHour + 1) / kTicksPerHour;
}

}  // namespace

std::optional<std::int64_t> LocalOffsets::OffsetAt(std::int64_t utc_ticks) {
  const std::int64_t hour = HourOf(utc_ticks);
  auto known = hours_.find(hour);
  if (known == hours_.end()) {
    // The cache is emptied all at once rather than trimmed, which bounds memory at the cost of
    // asking again.
    if (hours_.size() >= kMostHoursKept) hours_.clear();
    const std::int64_t first = hour * kTicksPerHour;
    const std::optional<std::int64_t> at_first = lookup_(first);
    const std::optional<std::int64_t> at_last =
        lookup_(first + kTicksPerHour - kTicksPerMillisecond);
    // An hour where either lookup gives nothing is never uniform, so every point in it is asked on
    // its own.
    known =
        hours_.emplace(hour, Hour{.uniform = at_first && at_first == at_last, .offset = at_first})
            .first;
  }
  if (known->second.uniform) return known->second.offset;
  return lookup_(utc_ticks);
}

}  // namespace krumel
