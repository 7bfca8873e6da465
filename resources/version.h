#pragma once

// The program's version: file version 1.1.0.0, shown as "1.01".
#define KRUMEL_VERSION_MAJOR 1
#define KRUMEL_VERSION_MINOR 1
#define KRUMEL_VERSION_REVISION 0
#define KRUMEL_VERSION_TEXT "1.01"
