#pragma once

// What a process holds at one moment, as the system reports it.

#include <windows.h>

#include <cstdint>

namespace krumel::soak {

struct ProcessSample {
  std::uint64_t working_set_bytes = 0;
  std::uint64_t handles = 0;
  std::uint64_t gdi_objects = 0;
  std::uint64_t user_objects = 0;
};

// Nothing is read when the system does not answer for that count: it then stays 0.
ProcessSample SampleProcess(HANDLE process);

}  // namespace krumel::soak
