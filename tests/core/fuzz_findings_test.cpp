// Every input that fuzzing found a fault with, run again through the same check as its fuzz
// target: tests/core/fuzz_findings/<target>/<input>.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "fuzz_check_table.h"
#include "fuzz_findings.h"

namespace krumel::testing {

// Names a finding by its path in test output instead of by its input bytes.
void PrintTo(const FuzzFinding& finding, std::ostream* out) {
  *out << finding.path;
}

namespace {

// The target is the path up to its first slash, or the whole path if it has none; nullptr means no
// check table entry has that target.
fuzz::CheckFunction CheckOf(std::string_view path) {
  const std::string_view target = path.substr(0, path.find('/'));
  for (const fuzz::FuzzCheck& check : fuzz::kFuzzChecks) {
    if (check.target == target) return check.check;
  }
  return nullptr;
}

class FuzzFindingTest : public ::testing::TestWithParam<FuzzFinding> {};

TEST_P(FuzzFindingTest, HoldsWhatItsFuzzTargetChecks) {
  const fuzz::CheckFunction check = CheckOf(GetParam().path);
  ASSERT_NE(check, nullptr) << "no fuzz target for " << GetParam().path;
  fuzz::CollectingVerdict verdict;
  check(GetParam().input, verdict);
  // Each failure the check collected is reported on its own, so one run shows all of them.
  for (const std::string& failure : verdict.failures) ADD_FAILURE() << failure;
}

// Turns every character that is not an ASCII letter or digit into an underscore, so
// "lines/crash-1" becomes "lines_crash_1".
std::string FindingName(const ::testing::TestParamInfo<FuzzFinding>& info) {
  std::string name;
  for (const char c : info.param.path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name.push_back(plain ? c : '_');
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzFindingTest, ::testing::ValuesIn(kFuzzFindings), FindingName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzFindingTest);

}  // namespace
}  // namespace krumel::testing
