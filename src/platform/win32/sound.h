#pragma once

#include <string>

namespace krumel {

// Starts playing a wave file and returns at once. A missing or unplayable file plays nothing:
// no other sound takes its place, and nothing is reported.
void PlayWaveAsync(const std::string& path);

// The system's default beep.
void SystemBeep();

}  // namespace krumel
