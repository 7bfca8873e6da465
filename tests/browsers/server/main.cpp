// A web server for tests that real browsers use as their HTTP proxy. It serves the test sites
// named on its command line, each page setting two persistent cookies, answers every other
// request with an error, and logs every request with the Cookie header it carried.
//
//   cookie_server --log FILE [--site HOST]... [--port N] [--timeout SECONDS] [--tour FILE]
//
// It prints the port it listens on (on 127.0.0.1; --port 0 or none picks a free one) as one line
// once it accepts connections, and runs until a signal ends it or the timeout (default 600 s)
// passes, so that a forgotten server does not stay behind.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <string_view>

#include "proxy_server.h"
#include "request_log.h"
#include "site_pages.h"

namespace {

struct Options {
  std::string log;
  std::set<std::string> sites;
  int port = 0;
  int timeout_seconds = 600;
  std::string tour;
};

[[noreturn]] void Usage() {
  std::fputs(
      "usage: cookie_server --log FILE [--site HOST]... [--port N] [--timeout SECONDS] [--tour "
      "FILE]\n",
      stderr);
  std::exit(2);
}

int Number(const char* text, int low, int high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < low || value > high) Usage();
  return static_cast<int>(value);
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (name == "--log") {
      options.log = value;
    } else if (name == "--site") {
      options.sites.insert(value);
    } else if (name == "--port") {
      options.port = Number(value, 0, 65535);
    } else if (name == "--tour") {
      options.tour = value;
    } else if (name == "--timeout") {
      options.timeout_seconds = Number(value, 1, 24 * 3600);
    } else {
      Usage();
    }
  }
  if (options.log.empty()) Usage();
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  namespace server = krumel::cookie_server;
  const Options options = Parse(argc, argv);
  try {
    server::RequestLog log(options.log);
    server::SitePages pages(options.sites, server::PagesServedIn(options.log));
    if (!options.tour.empty()) pages.SetTour(options.tour);
    const auto listener = server::ListenOnLoopback(static_cast<std::uint16_t>(options.port));
    std::printf("%u\n", static_cast<unsigned>(server::PortOf(listener)));
    std::fflush(stdout);
    server::Serve(listener, pages, log,
                  std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds));
    std::fprintf(stderr, "cookie_server: timeout after %d s\n", options.timeout_seconds);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cookie_server: %s\n", error.what());
    return 1;
  }
}
