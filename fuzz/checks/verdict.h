#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace krumel::fuzz {

// What a check of one input found: each property that did not hold. A fuzz target stops at the
// first one, so that libFuzzer keeps the input; the regular tests collect them all.
class Verdict {
 public:
  virtual ~Verdict() = default;
  virtual void Fail(std::string_view property) = 0;

  void Require(bool holds, std::string_view property) {
    if (!holds) Fail(property);
  }
};

class CollectingVerdict final : public Verdict {
 public:
  void Fail(std::string_view property) override { failures.emplace_back(property); }
  std::vector<std::string> failures;
};

// One check: the name of its fuzz target and the function that runs an input through the
// program's reader and checks what it gave.
using CheckFunction = void (*)(std::string_view input, Verdict& verdict);

struct FuzzCheck {
  std::string_view target;
  CheckFunction check;
};

}  // namespace krumel::fuzz
