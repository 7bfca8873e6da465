/*
 * Checks that a SingleInstance claim holds only while its first owner lives, and checks the form
 * of the mutex name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/single_instance.h"

namespace krumel {
namespace {

TEST(SingleInstance, OnlyTheFirstClaimHoldsUntilItEnds) {
  // Kept behind a pointer so that the first claim can be released in the middle of the test.
  auto first = std::make_unique<SingleInstance>();
  ASSERT_TRUE(first->IsFirst());
  {
    SingleInstance second;
    EXPECT_FALSE(second.IsFirst());
  }
  first.reset();
  SingleInstance after_the_first_ended;
  EXPECT_TRUE(after_the_first_ended.IsFirst());
}

TEST(SingleInstance, NameIsPerSessionAndPerUser) {
  const std::wstring name = SingleInstanceMutexName();
  EXPECT_EQ(name.rfind(L"Local\\Krumel-", 0), 0u);
  // The user's SID, as the system writes it.
  EXPECT_EQ(name.find(L"S-1-"), std::wstring(L"Local\\Krumel-").size());
  // The backslash after "Local" is at index 5, so a search from 6 finds none only when no other
  // backslash follows.
  EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
}

}  // namespace
}  // namespace krumel
