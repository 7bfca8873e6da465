#pragma once

// Icons and other resources of Krumel.exe.
#define IDI_MAIN 1
