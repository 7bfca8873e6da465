/*
 * Builds the about box's texts (mail link, frame caption, terms file path, hexadecimal value text)
 * and starts the system-information tool from registry locations read through SysInfoSystem.
 */
#include "settings/about_rules.h"

#include <cstdio>

#include "platform/file_system.h"

namespace krumel {

std::string MailLink() {
  std::string link = "mailto:";
  link += kContactAddress;
  link += "?subject=Frage zu Krumel's";
  return link;
}

std::string AboutFrameCaption(int major, int minor, int revision) {
  std::string caption = "Krumel's  Ver. ";
  caption += std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
  return caption;
}

std::string TermsFilePath(std::string_view program_folder) {
  return JoinPath(program_folder, "Lizenz.txt");
}

std::string NumberValueText(std::uint32_t value) {
  char digits[16];
  // 255 gives "&hFF"; a 32-bit value has at most eight digits, well within the buffer.
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(value));
  return std::string("&h") + digits;
}

bool LaunchSysInfo(SysInfoSystem& system) {
  std::string path;
  switch (system.ReadMachineValue(kMsInfoKey, kMsInfoValue, path)) {
    case ValueRead::kFound:
      return system.StartProgram(path);
    // The first location exists but names nothing, which ends the search without trying the
    // second.
    case ValueRead::kNoData:
      return false;
    case ValueRead::kMissing:
      break;
  }
  if (system.ReadMachineValue(kToolsLocationKey, kToolsLocationValue, path) != ValueRead::kFound) {
    return false;
  }
  const std::string program = JoinPath(path, kMsInfoProgram);
  // Started only when the file exists in the folder named by the second location.
  return system.FileExists(program) && system.StartProgram(program);
}

}  // namespace krumel
