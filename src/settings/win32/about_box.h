#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/controls.h"
#include "platform/win32/process_start.h"
#include "platform/win32/window.h"
#include "settings/about_rules.h"
#include "settings/win32/web_links.h"

namespace krumel {

// Reads one value below `root` into `result`: a string value as its text, a number value as
// "&h" and hex digits; another type leaves `result` as it was. At most 1024 bytes of data are
// read; more counts as missing. The key is opened for reading only.
ValueRead GetKeyValue(HKEY root, std::string_view key_name, std::string_view value_name,
                      std::string& result);

// Starts the system-information tool that the registry names, through `start_program`, or tells
// the user that there is none ("System Information Is Unavailable At This Time").
void StartSysInfo(const std::function<bool(const std::string&)>& start_program,
                  const Form* owner = nullptr);

// What the about box hands to the system; the program's own unless a caller replaces them.
struct AboutServices {
  std::function<void(const std::string&)> navigate = [](const std::string& target) {
    Navigate(target);
  };
  // Starts a program file with a normal window; false when it did not start.
  std::function<bool(const std::string&)> start_program = [](const std::string& path) {
    return StartProgram(path, "", WindowMode::kNormal);
  };
};

// The about box: title, version, the mail and home page links and the system-information button.
class frmAbout final : public Form {
 public:
  explicit frmAbout(AboutServices services = {});

  Picture picIcon;
  Label lblTitle;
  Frame Frame1;
  Label lblDescription;
  Label Label5;
  Label lblDisclaimer;
  Label lblLicenseTo;
  Label Label4;
  Label Label2;
  Label Label6;
  Label Label7;
  PushButton cmdOK;
  PushButton cmdSysInfo;

 private:
  void Form_Load() override;
  void cmdOK_Click();
  void cmdSysInfo_Click();
  void Label2_Click();
  void Label7_Click();

  AboutServices services_;
};

}  // namespace krumel
