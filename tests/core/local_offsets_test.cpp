/*
 * Tests LocalOffsets, which wraps a function giving the system's UTC offset for a point in time
 * and asks that function only a few times per hour. FakeZone works out the true offset from a list
 * of changes and counts how often it is asked. A second FakeZone copy, which the cache never
 * touches, serves as the reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/local_offsets.h"
#include "platform/timestamp.h"

namespace krumel {
namespace {

constexpr std::int64_t kMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kMillisecond = kTicksPerSecond / 1000;

// A zone whose clock moves at the given UTC points in time, each to the given offset; before the
// first it is at `initial`. Counts how often it is asked.
struct FakeZone {
  struct Change {
    std::int64_t at;
    std::int64_t offset;
  };
  std::int64_t initial = 0;
  std::vector<Change> changes{};
  std::optional<std::int64_t> unknown_from{};
  int asked = 0;

  // The remainder is made non-negative before subtracting, so negative ticks round down as well:
  // for ticks = -1, (-1 % kMillisecond + kMillisecond) % kMillisecond is kMillisecond - 1, and
  // ticks becomes -kMillisecond.
  std::optional<std::int64_t> OffsetAt(std::int64_t ticks) {
    ++asked;
    if (unknown_from && ticks >= *unknown_from) return std::nullopt;
    // The system works in whole milliseconds.
    ticks -= (ticks % kMillisecond + kMillisecond) % kMillisecond;
    std::int64_t offset = initial;
    for (const Change& change : changes) {
      // The last change at or before the point wins, so the changes must be listed in ascending
      // order.
      if (ticks >= change.at) offset = change.offset;
    }
    return offset;
  }
};

constexpr std::int64_t kDay = 24 * kHour;
// kBase is a whole number of days, so kBase plus whole hours falls on an hour boundary.
const std::int64_t kBase = 133'000'000'000'000'000 - 133'000'000'000'000'000 % kDay;

struct ZoneCase {
  const char* what;
  std::vector<FakeZone::Change> changes;
};

void PrintTo(const ZoneCase& zone_case, std::ostream* out) {
  *out << zone_case.what;
}

class LocalOffsetsByZone : public ::testing::TestWithParam<ZoneCase> {};

// Every point in time gets the offset the system gives it, however the changes lie in the hour.
TEST_P(LocalOffsetsByZone, GiveTheSystemsOffsetAtEveryPoint) {
  FakeZone zone{.initial = kHour, .changes = GetParam().changes};
  FakeZone truth = zone;
  LocalOffsets offsets([&zone](std::int64_t ticks) { return zone.OffsetAt(ticks); });
  // Steps of seven seconds plus three ticks shift each sample's place within the second and the
  // millisecond, over three days around kBase.
  for (std::int64_t at = kBase - kDay; at < kBase + 2 * kDay; at += 7 * kTicksPerSecond + 3) {
    ASSERT_EQ(offsets.OffsetAt(at), truth.OffsetAt(at)) << GetParam().what << " at " << at - kBase;
  }
  for (const FakeZone::Change& change : GetParam().changes) {
    // Each change is checked a millisecond and a tick on either side, and at the change itself.
    for (const std::int64_t at : {change.at - kMillisecond, change.at - 1, change.at, change.at + 1,
                                  change.at + kMillisecond}) {
      EXPECT_EQ(offsets.OffsetAt(at), truth.OffsetAt(at))
          << GetParam().what << " near the change, at " << at - change.at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LocalOffsetsByZone,
    ::testing::Values(
        ZoneCase{"no change", {}}, ZoneCase{"on the hour", {{kBase + 3 * kHour, 2 * kHour}}},
        ZoneCase{"back on the hour", {{kBase + 3 * kHour, 2 * kHour}, {kBase + kDay, kHour}}},
        ZoneCase{"in the hour's last millisecond", {{kBase + 4 * kHour - kMillisecond, 0}}},
        ZoneCase{"at an odd instant", {{kBase + 5 * kHour + 17 * kMinute + 12345, -kHour}}},
        ZoneCase{"at half past", {{kBase + 7 * kHour + 30 * kMinute, kHour + 30 * kMinute}}}));

TEST(LocalOffsets, AskTheSystemTwiceAnHourOnly) {
  FakeZone zone{.initial = kHour, .changes = {{kBase + 10 * kMinute, 2 * kHour}}};
  LocalOffsets offsets([&zone](std::int64_t ticks) { return zone.OffsetAt(ticks); });
  // Ten thousand points in 50 hours, the first hour holding a change.
  for (int i = 0; i < 10'000; ++i) offsets.OffsetAt(kBase + i * 18 * kTicksPerSecond);
  const int changed_hour_points = static_cast<int>(kHour / (18 * kTicksPerSecond));
  // 10,000 points 18 seconds apart cover 180,000 seconds, which is 50 hours. Every hour costs two
  // questions. The hour with the change also asks once for each of its 3600 / 18 = 200 points, so
  // the expected total is 300.
  EXPECT_EQ(zone.asked, 2 * 50 + changed_hour_points);
}

TEST(LocalOffsets, AnHourTheSystemCannotTellIsAskedPointByPoint) {
  // From half an hour on, the zone gives no offset. The cache must then return no offset too, and
  // must not carry over the earlier value.
  FakeZone zone{.unknown_from = kBase + 30 * kMinute};
  FakeZone truth = zone;
  LocalOffsets offsets([&zone](std::int64_t ticks) { return zone.OffsetAt(ticks); });
  for (std::int64_t at = kBase; at < kBase + 2 * kHour; at += kMinute) {
    EXPECT_EQ(offsets.OffsetAt(at), truth.OffsetAt(at)) << (at - kBase) / kMinute;
  }
}

TEST(LocalOffsets, PointsBeforeTheEpochBelongToTheirOwnHour) {
  FakeZone zone{.initial = 0, .changes = {{-kHour, kHour}}};
  FakeZone truth = zone;
  LocalOffsets offsets([&zone](std::int64_t ticks) { return zone.OffsetAt(ticks); });
  // Before and after -kHour, and at -1 and 0, so that -1 is counted in the hour that begins at
  // -kHour, not in the hour from 0.
  const std::int64_t points[] = {-2 * kHour, -kHour - 1, -kHour, -1, 0, kHour};
  for (const std::int64_t at : points) {
    EXPECT_EQ(offsets.OffsetAt(at), truth.OffsetAt(at)) << at;
  }
}

}  // namespace
}  // namespace krumel
