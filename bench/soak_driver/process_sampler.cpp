/*
 * Reads one process's working set, handle count and GDI and USER object counts into a
 * ProcessSample; a failed query leaves its field at zero.
 */
#include "soak_driver/process_sampler.h"

#include <psapi.h>

namespace krumel::soak {

ProcessSample SampleProcess(HANDLE process) {
  ProcessSample sample;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    sample.working_set_bytes = memory.WorkingSetSize;
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(process, &handles)) sample.handles = handles;
  // GetGuiResources itself returns 0 on failure, so it needs no check.
  sample.gdi_objects = GetGuiResources(process, GR_GDIOBJECTS);
  sample.user_objects = GetGuiResources(process, GR_USEROBJECTS);
  return sample;
}

}  // namespace krumel::soak
