#pragma once

#include <string_view>

namespace krumel {

// What a Windows path names, told from its text alone without asking the system.
enum class PathKind {
  kRelative,  // not fully qualified: "a\b", "\a" (the current drive's root), "C:a"
  kLocal,     // a path on a drive: "C:\a\b" (also "\\?\C:\a")
  kNetwork,   // a share on another machine: "\\server\share\a" (also "\\?\UNC\server\…")
  kDevice,    // a device: "\\.\…", or any part named as a device ("C:\x\COM1", "a\NUL.txt")
};

// "/" counts as "\", letters match without regard to case. A part such as "CON", "NUL", "AUX",
// "PRN", "COM1" to "COM9", "LPT1" to "LPT9", "CONIN$" or "CONOUT$", with or without an extension
// and trailing dots or blanks, names a device wherever it stands.
PathKind KindOfPath(std::string_view path);

}  // namespace krumel
