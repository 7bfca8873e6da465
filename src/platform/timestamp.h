#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace krumel {

// A point in time in Windows FILETIME ticks: 100 ns units since 1601-01-01, UTC.
struct Timestamp {
  std::int64_t ticks = 0;

  auto operator<=>(const Timestamp&) const = default;
};

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Timestamp Now() const = 0;
};

// Turns a point in time into the user's general date text: the short date, a blank and the
// long time; the time is left out when the local time is exactly midnight.
class DateFormatter {
 public:
  virtual ~DateFormatter() = default;
  virtual std::string GeneralDate(Timestamp when) const = 0;
};

}  // namespace krumel
