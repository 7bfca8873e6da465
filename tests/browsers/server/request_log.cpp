/*
 * Writes one tab-separated line per request to a file opened for appending, and reads such a file
 * back to count how many pages each host was served.
 */
#include "request_log.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace krumel::cookie_server {
namespace {

// Keeps the line format intact whatever a client sends.
std::string Field(const std::string& text) {
  // Control bytes, tab and newline among them, become '?', so no field can split a line or add a
  // column. An empty field is written as "-" so that columns never collapse.
  std::string field = text;
  for (char& c : field) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return field.empty() ? "-" : field;
}

}  // namespace

RequestLog::RequestLog(const std::string& path)
    : file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
  if (!file_.Valid()) {
    throw std::runtime_error("cannot open the log " + path + ": " + std::strerror(errno));
  }
}

void RequestLog::Append(int status, const HttpRequest& request) {
  const std::string line = std::to_string(status) + "\t" + Field(request.method) + "\t" +
                           Field(request.host) + "\t" + Field(request.path) + "\t" +
                           Field(request.cookie) + "\n";
  // A short write to a local file only happens when the disk is full; the line is then lost.
  [[maybe_unused]] const auto written = ::write(file_.Get(), line.data(), line.size());
}

std::map<std::string, int> PagesServedIn(const std::string& path) {
  std::map<std::string, int> served;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    // A line needs at least three tabs and the exact status "200". For example,
    // "200\tGET\ta.test\t/\t-" adds one to served["a.test"].
    const auto status_end = line.find('\t');
    const auto method_end = line.find('\t', status_end + 1);
    const auto host_end = line.find('\t', method_end + 1);
    if (host_end == std::string::npos || line.substr(0, status_end) != "200") continue;
    ++served[line.substr(method_end + 1, host_end - method_end - 1)];
  }
  return served;
}

}  // namespace krumel::cookie_server
