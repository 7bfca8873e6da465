#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

namespace krumel {

// The local clock's offset from UTC at a point in time (both in file time ticks), as the system
// tells it, asked once or twice an hour of UTC instead of once per point in time: a list of ten
// thousand cookies spans a few hundred hours, and asking the system is what a date costs most.
//
// An hour whose first and last millisecond have the same offset has it throughout (the local
// clock changes at most once in any hour); in an hour that holds a change each point is asked
// for itself.
class LocalOffsets {
 public:
  // The offset at this UTC point in time, or nothing when the system cannot tell it.
  using Lookup = std::function<std::optional<std::int64_t>(std::int64_t utc_ticks)>;

  explicit LocalOffsets(Lookup lookup) : lookup_(std::move(lookup)) {}

  std::optional<std::int64_t> OffsetAt(std::int64_t utc_ticks);

 private:
  struct Hour {
    bool uniform = false;
    std::optional<std::int64_t> offset;
  };

  Lookup lookup_;
  std::unordered_map<std::int64_t, Hour> hours_;
};

}  // namespace krumel
