#pragma once

// The server's log: one line per request, tab-separated
//   <status> <method> <host> <path> <Cookie header>
// appended whole with one write, so a reader never sees half a line and the server may be ended
// at any moment.

#include <map>
#include <string>

#include "http_request.h"
#include "unique_fd.h"

namespace krumel::cookie_server {

class RequestLog {
 public:
  // Appends to the file, creating it if need be; throws std::runtime_error when it cannot.
  explicit RequestLog(const std::string& path);

  void Append(int status, const HttpRequest& request);

 private:
  UniqueFd file_;
};

// Counts the pages (status 200) each host already had in an existing log; empty when there is no
// log yet.
std::map<std::string, int> PagesServedIn(const std::string& path);

}  // namespace krumel::cookie_server
