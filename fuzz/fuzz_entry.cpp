// The entry point of every fuzz target: libFuzzer's input goes to the target's check, and a
// property that does not hold ends the run, so that libFuzzer saves the input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_check_table.h"

namespace {

class AbortingVerdict final : public krumel::fuzz::Verdict {
 public:
  void Fail(std::string_view property) override {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(property.size()),
                 property.data());
    std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AbortingVerdict verdict;
  krumel::fuzz::KRUMEL_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size),
                                  verdict);
  return 0;
}
