// Lets cookies arrive while Krumel's runs, the way they do while a user browses: waits for
// Krumel's main window, then has a handful of sites set a cookie each, a few seconds apart, and
// shows what Krumel's wrote into its log meanwhile.
//   cookie_demo.exe [--pause-ms N] [--wait-s N] [--agree]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "demo_sites.h"
#include "platform/win32/wide_text.h"
#include "running_krumel.h"
#include "site_cookie.h"

namespace krumel::demo {
namespace {

struct Options {
  DWORD pause_ms = 3000;
  DWORD wait_s = 300;
  // Answers the terms of use on the first start, where nobody can: a display no one looks at.
  bool agree = false;
};

constexpr char kUsage[] =
    "Usage: cookie_demo.exe [--pause-ms N] [--wait-s N] [--agree]\n"
    "  --pause-ms N  time between two sites (default 3000)\n"
    "  --wait-s N    how long to wait for Krumel's main window (default 300)\n"
    "  --agree       agree to Krumel's terms of use if it asks on its first start\n";

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == L"--agree") {
      options.agree = true;
    } else if (argument == L"--pause-ms" && has_value) {
      options.pause_ms = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10));
    } else if (argument == L"--wait-s" && has_value) {
      options.wait_s = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10));
    } else {
      return false;
    }
  }
  return true;
}

// Krumel's main window after its load, or null when it did not come within the time.
HWND WaitForKrumel(const Options& options) {
  std::puts("Waiting for Krumel's main window ...");
  bool told_about_terms = false;
  const ULONGLONG end = GetTickCount64() + options.wait_s * 1000ULL;
  while (GetTickCount64() < end) {
    if (const HWND window = LoadedMainWindow()) return window;
    if (!told_about_terms && AsksForTerms()) {
      if (options.agree) {
        std::puts(
            "Krumel's asks on its first start whether you agree to its terms of use (Lizenz.txt "
            "beside the program): the demo agrees for you.");
      } else {
        std::puts(
            "Krumel's asks on its first start whether you agree to its terms of use: once you "
            "have, in its window \"Krumel's SETUP\", the sites start.");
      }
      told_about_terms = true;
    }
    if (options.agree) AgreeToTerms();
    Sleep(200);
  }
  return nullptr;
}

// This run's part of the log: from its last start line on.
std::string LatestLogSession(const std::filesystem::path& log) {
  std::ifstream file(log, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  const auto start = all.rfind("Log gestartet am: ");
  return start == std::string::npos ? std::string() : all.substr(start);
}

int Run(const Options& options) {
  int forgotten = 0;
  for (const SiteVisit& visit : kSiteVisits) forgotten += ForgetSiteCookie(visit) ? 1 : 0;
  if (forgotten > 0) {
    std::printf("Took back the %d cookies of an earlier demo, so that each cookie comes anew.\n",
                forgotten);
  }
  const HWND krumel = WaitForKrumel(options);
  if (krumel == nullptr) {
    std::puts("Krumel's main window did not show: no cookies were set.");
    return 1;
  }
  const std::wstring folder = ProgramFolderOf(krumel);
  std::printf("Krumel's runs from %s\n", ToUtf8(folder).c_str());

  for (std::size_t i = 0; i < kSiteVisits.size(); ++i) {
    if (i > 0) Sleep(options.pause_ms);
    const SiteVisit& visit = kSiteVisits[i];
    if (!StoreSiteCookie(visit)) {
      std::printf("The internet library refused the cookie of %s.\n", visit.host);
      return 2;
    }
    std::printf("Visited %s: it set the cookie %s=%s\n", visit.host, visit.name, visit.value);
  }
  // Krumel's looks for new cookies once a second.
  Sleep(options.pause_ms < 2000 ? 2000 : options.pause_ms);

  if (!folder.empty()) {
    const std::filesystem::path log = std::filesystem::path(folder) / L"Cookies.log";
    std::printf("Krumel's log %s now ends with:\n%s", ToUtf8(log.wstring()).c_str(),
                LatestLogSession(log).c_str());
  }
  return 0;
}

}  // namespace
}  // namespace krumel::demo

int wmain(int argc, wchar_t** argv) {
  // Each line shows as soon as it is written, also through a pipe.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  krumel::demo::Options options;
  if (!krumel::demo::ParseOptions(argc, argv, options)) {
    std::fputs(krumel::demo::kUsage, stderr);
    return 64;
  }
  return krumel::demo::Run(options);
}
