/*
 * Splits a request head into lines, reads the method and target from the first line and the Host
 * and Cookie headers from the rest, and then takes host and path from whichever of the three
 * target forms the request uses. The helpers normalise the pieces so that a host always compares
 * in lower case and without its port.
 */
#include "http_request.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace krumel::cookie_server {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Strips spaces and tabs at the front, and also '\r' at the back, so heads ending lines in CRLF or
// in bare LF give the same lines; whitespace inside the text is kept.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A last piece without '\n' is still pushed, and a trailing '\n' adds no empty line because the
// loop stops once nothing is left: "a\nb" gives two lines, and so does "a\nb\n".
std::vector<std::string_view> Lines(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    const auto end = head.find('\n');
    lines.push_back(Trim(head.substr(0, end)));
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  return lines;
}

// "host", "host:port", "[v6]:port" -> the host alone, lower case.
std::string HostWithoutPort(std::string_view authority) {
  // The brackets stay part of the host: "[::1]:8080" gives "[::1]". An unclosed bracket keeps the
  // whole text.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    return Lower(
        authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
  }
  // With no colon, find gives npos and substr takes everything: "Example.test:80" and
  // "Example.test" both give "example.test".
  return Lower(authority.substr(0, authority.find(':')));
}

}  // namespace

std::optional<HttpRequest> ParseRequestHead(std::string_view head) {
  const auto lines = Lines(head);
  if (lines.empty()) return std::nullopt;

  const std::string_view request_line = lines.front();
  const auto first_space = request_line.find(' ');
  const auto last_space = request_line.rfind(' ');
  // The line needs two distinct spaces; "GET /" is rejected. The target is everything between the
  // first and the last space, so a target that itself holds spaces stays whole.
  if (first_space == std::string_view::npos || last_space == first_space) return std::nullopt;
  if (!request_line.substr(last_space + 1).starts_with("HTTP/")) return std::nullopt;

  HttpRequest request;
  request.method = std::string(request_line.substr(0, first_space));
  std::string_view target =
      Trim(request_line.substr(first_space + 1, last_space - first_space - 1));

  std::string host_header;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto colon = lines[i].find(':');
    if (colon == std::string_view::npos) continue;
    // Header names compare case-insensitively. Lines without a colon are skipped.
    const std::string name = Lower(Trim(lines[i].substr(0, colon)));
    const std::string_view value = Trim(lines[i].substr(colon + 1));
    if (name == "host") {
      host_header = std::string(value);
    } else if (name == "cookie") {
      // HTTP/1.1 clients send one Cookie header; should several come, they mean one list.
      if (!request.cookie.empty()) request.cookie += "; ";
      request.cookie += value;
    }
  }

  // CONNECT leaves the path empty.
  if (request.method == "CONNECT") {
    request.host = HostWithoutPort(target);
    return request;
  }
  if (const auto scheme_end = target.find("://"); scheme_end != std::string_view::npos) {
    target.remove_prefix(scheme_end + 3);
    const auto path_start = target.find('/');
    request.host = HostWithoutPort(target.substr(0, path_start));
    request.path =
        path_start == std::string_view::npos ? "/" : std::string(target.substr(path_start));
    return request;
  }
  // Origin form. Without a Host header the host stays empty.
  request.host = HostWithoutPort(host_header);
  request.path = std::string(target);
  return request;
}

}  // namespace krumel::cookie_server
