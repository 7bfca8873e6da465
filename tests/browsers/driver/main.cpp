// krumel_driver: drives the real Krumel.exe for the browser tests, one step after another, and
// ends with 1 at the first step whose expectation fails. The program and a lock holder may
// outlive a run of the driver, so that a real browser can visit in between.
//
//   prepare                keep the user's state aside; settings of a finished first start
//                          (no beep, Modus "0"), an empty cookie folder, no log
//   set NAME=VALUE         a setting of the section "Startup"
//   start                  start Krumel.exe and wait for its main window
//   rows [N|P|S]...        the list shows exactly these rows (name, provider, status), each dated
//                          today; every following argument with a "|" is one row
//   protect NAME           select the row NAME and click "Cookie sichern"
//   content NAME TEXT      select the row NAME, press a key in the list: its content view
//                          must show TEXT; then close the view
//   sweep                  click "Alle Cookies löschen"
//   counter N              the setting "Counter" and the status line show N
//   caption N              the caption tells N cookies
//   logged NAME            the log holds the start line and one entry for the row NAME
//   entries N              the log holds N entries of new cookies
//   end                    close the main window; the program ends with 0
//   hold PATH              a process of its own holds PATH open without sharing
//   release PATH           that process ends, and PATH is free
//   restore                end what runs and put the user's state back
//
// While the program runs, no step may find a message box of it.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/lock_holder.h"
#include "driver/steps.h"
#include "platform/win32/wide_text.h"

namespace krumel::browser_tests {
namespace {

std::vector<ExpectedRow> RowsFrom(const std::vector<std::string>& args, std::size_t& next) {
  std::vector<ExpectedRow> rows;
  for (; next < args.size() && args[next].find('|') != std::string::npos; ++next) {
    const std::string& row_text = args[next];
    const std::size_t first = row_text.find('|');
    const std::size_t second = row_text.find('|', first + 1);
    rows.push_back(
        {row_text.substr(0, first),
         row_text.substr(first + 1, second == std::string::npos ? second : second - first - 1),
         second == std::string::npos ? std::string() : row_text.substr(second + 1)});
  }
  return rows;
}

int Run(const std::vector<std::string>& args) {
  Steps steps;
  std::size_t next = 0;
  // The argument of the step being taken.
  auto argument = [&](std::string& value) {
    if (next >= args.size()) return false;
    value = args[next++];
    return true;
  };
  while (next < args.size()) {
    const std::string verb = args[next++];
    const auto started = std::chrono::steady_clock::now();
    std::string value;
    bool ok = false;
    if (verb == "prepare") {
      ok = steps.Prepare();
    } else if (verb == "set") {
      ok = argument(value) && steps.Set(value);
    } else if (verb == "start") {
      ok = steps.Start();
    } else if (verb == "rows") {
      ok = steps.Rows(RowsFrom(args, next));
    } else if (verb == "protect") {
      ok = argument(value) && steps.Protect(value);
    } else if (verb == "content") {
      std::string text;
      ok = argument(value) && argument(text) && steps.Content(value, text);
    } else if (verb == "sweep") {
      ok = steps.Sweep();
    } else if (verb == "counter") {
      ok = argument(value) && steps.Counter(value);
    } else if (verb == "caption") {
      ok = argument(value) && steps.Caption(std::stoi(value));
    } else if (verb == "logged") {
      ok = argument(value) && steps.Logged(value);
    } else if (verb == "entries") {
      ok = argument(value) && steps.Entries(std::stoi(value));
    } else if (verb == "end") {
      ok = steps.End();
    } else if (verb == "hold") {
      ok = argument(value) && steps.Hold(value);
    } else if (verb == "release") {
      ok = argument(value) && steps.Release(value);
    } else if (verb == "restore") {
      steps.Restore();
      ok = true;
    } else {
      std::fprintf(stderr, "krumel_driver: unknown step %s\n", verb.c_str());
      return 2;
    }
    ok = ok && steps.ShowsNoMessageBox();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::printf("krumel_driver: %s %s (%.2f s)\n", verb.c_str(), value.c_str(),
                static_cast<double>(took.count()) / 1000);
    if (!ok) {
      std::printf("krumel_driver: %s failed: %s\n", verb.c_str(),
                  steps.WhyNot().empty() ? "missing argument" : steps.WhyNot().c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace krumel::browser_tests

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(krumel::ToUtf8(argv[i]));
  if (args.size() == 2 && args[0] == "hold-child") {
    return krumel::browser_tests::RunLockHolder(argv[2]);
  }
  const int result = krumel::browser_tests::Run(args);
  std::fflush(stdout);
  return result;
}
