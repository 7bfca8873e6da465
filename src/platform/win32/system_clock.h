#pragma once

#include "platform/timestamp.h"

namespace krumel {

// The system's time of day in UTC, to the finest step the system offers.
class SystemClock final : public Clock {
 public:
  Timestamp Now() const override;
};

}  // namespace krumel
