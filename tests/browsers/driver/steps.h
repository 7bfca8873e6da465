#pragma once

// The steps a test takes with the real Krumel.exe, named on the command line of krumel_driver
// (see main.cpp). Each returns false with the reason when what it expects does not come about.

#include <optional>
#include <string>
#include <vector>

#include "driver/krumel_process.h"

namespace krumel::browser_tests {

// One row as the test expects it: "Cookie Name", "Cookie Provider", "Cookie Status".
struct ExpectedRow {
  std::string name;
  std::string provider;
  std::string status;
};

class Steps {
 public:
  bool Prepare();
  bool Set(const std::string& name_and_value);
  bool Start();
  bool Rows(const std::vector<ExpectedRow>& expected);
  bool Protect(const std::string& name);
  // The content view of the row shows this text among its own.
  bool Content(const std::string& name, const std::string& text);
  bool Sweep();
  bool Counter(const std::string& count);
  bool Caption(int count);
  bool Logged(const std::string& name);
  // The log holds exactly this many entries of new cookies.
  bool Entries(int count);
  bool End();
  bool Hold(const std::string& path);
  bool Release(const std::string& path);
  void Restore();

  // After each step while the program runs: it must show no message box.
  bool ShowsNoMessageBox();

  const std::string& WhyNot() const { return why_not_; }

 private:
  // The running program, found when an earlier run of the driver started it.
  const KrumelProcess* Krumel();
  std::optional<std::vector<std::vector<std::string>>> ListRows();
  // Selects the row of this name in the list, as a click on it does.
  bool SelectRow(const KrumelProcess& krumel, const std::string& name);
  bool Fail(std::string why);

  std::optional<KrumelProcess> krumel_;
  std::string why_not_;
};

}  // namespace krumel::browser_tests
