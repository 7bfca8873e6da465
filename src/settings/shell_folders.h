#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace krumel {

// The registry's type number for a plain string value.
inline constexpr std::uint32_t kRegistryStringType = 1;

// The text of a registry value as the shell folder lookup reads it, from the value's type and
// its raw UTF-16LE data: only a plain string value is read, and its text ends at the first NUL,
// or at the end of the data when there is none (an odd last byte is no character and is
// dropped). Nothing for any other type; the caller then uses its default.
std::optional<std::u16string> RegistryStringText(std::uint32_t type,
                                                 std::span<const std::byte> data);

// The cookie folder that the shell folder value "Cookies" names: the empty text, which means no
// cookie folder, unless the value is a full path of a drive or a share. A relative value would
// name a folder below whatever the current folder is, and a device is no folder.
std::string CookieFolderFromValue(std::string value);

}  // namespace krumel
