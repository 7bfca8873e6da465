/*
 * Turns raw registry data into text and checks the shell folder value that names the cookie
 * folder; both functions stand alone and keep no state.
 */
#include "settings/shell_folders.h"

#include "platform/path_kind.h"

namespace krumel {

std::optional<std::u16string> RegistryStringText(std::uint32_t type,
                                                 std::span<const std::byte> data) {
  if (type != kRegistryStringType) return std::nullopt;
  std::u16string text;
  text.reserve(data.size() / 2);
  // Two bytes, low one first, make one UTF-16 unit: with 5 bytes the loop stops at 4, so the odd
  // last byte is never read.
  for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
    const auto unit = static_cast<char16_t>(std::to_integer<unsigned>(data[at]) |
                                            (std::to_integer<unsigned>(data[at + 1]) << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

std::string CookieFolderFromValue(std::string value) {
  const PathKind kind = KindOfPath(value);
  if (kind != PathKind::kLocal && kind != PathKind::kNetwork) return {};
  return value;
}

}  // namespace krumel
