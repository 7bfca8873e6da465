#pragma once

#include "platform/local_offsets.h"
#include "platform/timestamp.h"

namespace krumel {

// The user's general date: the regional short date, a blank and the long time, in the local
// time zone; only the date when the local time is exactly midnight to the second.
class Win32DateFormatter final : public DateFormatter {
 public:
  Win32DateFormatter();

  // The empty text for a point in time that the system cannot express as a date.
  std::string GeneralDate(Timestamp when) const override;

 private:
  // The zone's offsets by the hour: a list's dates cost the time zone's rules once an hour.
  mutable LocalOffsets offsets_;
};

}  // namespace krumel
