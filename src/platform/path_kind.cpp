/*
 * Classifies a Windows path from its text alone. A start of two separators leads to a network
 * path, a device, or a "\\?\" path that is classed by what follows. Any other path is a device
 * when any part between separators names a device. Otherwise it is local when it starts with a
 * drive letter, a colon and a separator, and relative in every other case. Case is ignored for
 * ASCII letters only.
 */
#include "platform/path_kind.h"

#include <algorithm>
#include <array>
#include <string>

namespace krumel {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether one part of a path names a device: its stem (up to the first dot, without trailing
// blanks) is a device name. Windows also counts the digits ¹, ² and ³ after "COM" and "LPT".
bool IsDeviceName(std::string_view part) {
  // Without a dot, find gives npos and min keeps the whole part. Example: "nul .txt" gives the
  // stem "nul ", which is trimmed to "nul", upper-cased and matched as "NUL".
  std::string_view stem = part.substr(0, std::min(part.find('.'), part.size()));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper(stem);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kNames.begin(), kNames.end(), upper) != kNames.end()) return true;
  // A COM or LPT stem is a device only with exactly one more digit, or one of the three listed
  // byte sequences, after it, so "COM" alone and "COM10" are not devices.
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool HasDevicePart(std::string_view path) {
  // Walks the parts between separators. An empty part, from doubled or trailing separators, is
  // checked as well and never matches.
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const std::string_view part(path.begin(), end);
    if (IsDeviceName(part)) return true;
    path.remove_prefix(part.size());
    if (!path.empty()) path.remove_prefix(1);
  }
  return false;
}

bool StartsWithDrive(std::string_view path) {
  return path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

}  // namespace

PathKind KindOfPath(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // After "\\.\" or "\\?\", only "\\?\" followed by a drive or by "UNC\" is treated as an
    // ordinary path; anything else after either prefix is a device.
    if (path.size() >= 4 && (path[2] == '.' || path[2] == '?') && IsSeparator(path[3])) {
      const std::string_view rest = path.substr(4);
      // The device check starts after the drive's three characters, so "\\?\C:\NUL" is a device
      // while "\\?\C:\a" is local.
      if (path[2] == '?' && StartsWithDrive(rest)) {
        return HasDevicePart(rest.substr(3)) ? PathKind::kDevice : PathKind::kLocal;
      }
      if (path[2] == '?' && rest.size() >= 4 && Upper(rest[0]) == 'U' && Upper(rest[1]) == 'N' &&
          Upper(rest[2]) == 'C' && IsSeparator(rest[3])) {
        return PathKind::kNetwork;
      }
      return PathKind::kDevice;
    }
    // Any other double-separator start, such as "\\server\share\a", is a network path, and its
    // parts are not checked for device names.
    return PathKind::kNetwork;
  }
  // For ordinary paths the device check comes before the drive check, so "C:\x\COM1" is a device
  // and not local.
  if (HasDevicePart(path)) return PathKind::kDevice;
  return StartsWithDrive(path) ? PathKind::kLocal : PathKind::kRelative;
}

}  // namespace krumel
