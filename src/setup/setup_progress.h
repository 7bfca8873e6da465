#pragma once

#include <string>
#include <string_view>

namespace krumel::setup {

// Where the install and the removal tell what they are doing, step by step.
class SetupProgress {
 public:
  virtual ~SetupProgress() = default;
  virtual void Step(std::wstring_view text) = 0;
};

class NoProgress final : public SetupProgress {
 public:
  void Step(std::wstring_view) override {}
};

// How an install or a removal ended; `message` is the German text for the user.
struct SetupOutcome {
  bool ok = false;
  std::wstring message;
};

}  // namespace krumel::setup
