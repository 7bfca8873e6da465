#pragma once

// Accepts connections on 127.0.0.1 and answers one request on each, many connections at once:
// browsers open several, some of them only in case they need one, and send nothing on those.

#include <chrono>
#include <cstdint>

#include "request_log.h"
#include "site_pages.h"
#include "unique_fd.h"

namespace krumel::cookie_server {

// Listens on 127.0.0.1:port (0 picks a free port); throws std::runtime_error when it cannot.
UniqueFd ListenOnLoopback(std::uint16_t port);

std::uint16_t PortOf(const UniqueFd& listener);

// Serves until the deadline; a signal ends the process in between.
void Serve(const UniqueFd& listener, SitePages& pages, RequestLog& log,
           std::chrono::steady_clock::time_point deadline);

}  // namespace krumel::cookie_server
