#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krumel {

// The program's home page, shown on the about box and opened by the help menu's web entries.
inline constexpr std::string_view kHomePage = "http://example.org/krumel/";
// Where users write to; shown on the about box.
inline constexpr std::string_view kContactAddress = "krumel@example.org";

// "mailto:" with the contact address and the subject "Frage zu Krumel's", which goes to the mail
// program as it stands, blank and apostrophe unencoded.
std::string MailLink();

// The about box frame's caption: the program's title, two blanks, "Ver.", a blank and the version
// numbers as plain decimals.
std::string AboutFrameCaption(int major, int minor, int revision);

// The terms of use beside the program: folder, "\", "Lizenz.txt", whatever the folder ends with.
std::string TermsFilePath(std::string_view program_folder);

// A string value read into a fixed buffer, `data_bytes` of it filled by the registry. The text is
// the data without its terminating NUL when it has one. Empty data has no last character to look
// at and gives nothing, as does a size beyond the buffer.
template <typename Char>
std::optional<std::basic_string<Char>> CutValueText(std::basic_string_view<Char> buffer,
                                                    std::size_t data_bytes) {
  const std::size_t count = data_bytes / sizeof(Char);
  if (count == 0 || count > buffer.size()) return std::nullopt;
  const std::size_t kept = buffer[count - 1] == Char{} ? count - 1 : count;
  return std::basic_string<Char>(buffer.substr(0, kept));
}

// A number value as text: "&h" and its hexadecimal digits.
std::string NumberValueText(std::uint32_t value);

// How reading one registry value went.
enum class ValueRead {
  kFound,    // read; the result text is set
  kMissing,  // no such key or value, or more data than the buffer holds
  kNoData,   // the value exists but holds no data at all
};

// The system as the system-information button sees it.
class SysInfoSystem {
 public:
  virtual ~SysInfoSystem() = default;
  // Reads a value below HKEY_LOCAL_MACHINE (`GetKeyValue`).
  virtual ValueRead ReadMachineValue(std::string_view key, std::string_view value,
                                     std::string& result) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Starts the program file `path` with a normal window; false when it did not start.
  virtual bool StartProgram(const std::string& path) = 0;
};

inline constexpr std::string_view kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr std::string_view kMsInfoValue = "PATH";
inline constexpr std::string_view kToolsLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr std::string_view kToolsLocationValue = "MSINFO";
inline constexpr std::string_view kMsInfoProgram = "MSINFO32.EXE";

// Starts the system-information tool from the first registry location that names it. A value
// found in the first location is the answer, whether it starts or not; only a missing one lets
// the second location be tried. False when no tool was started.
bool LaunchSysInfo(SysInfoSystem& system);

inline constexpr std::string_view kSysInfoUnavailable =
    "System Information Is Unavailable At This Time";

}  // namespace krumel
