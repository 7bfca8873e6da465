#pragma once

// The head of one HTTP/1.1 request as a proxy receives it. Bodies are of no interest here.

#include <optional>
#include <string>
#include <string_view>

namespace krumel::cookie_server {

struct HttpRequest {
  std::string method;
  std::string host;    // lower case, without port
  std::string path;    // from the first "/" on, query included; empty for CONNECT
  std::string cookie;  // the Cookie header as received, empty when there is none
};

// Takes the head up to (not including) the blank line that ends it. The target may be in proxy
// form ("http://host:port/path"), origin form ("/path", the host from the Host header) or, for
// CONNECT, authority form ("host:443"). Gives nothing for a head that is not an HTTP request.
std::optional<HttpRequest> ParseRequestHead(std::string_view head);

}  // namespace krumel::cookie_server
