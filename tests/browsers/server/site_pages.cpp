/*
 * Builds complete HTTP responses as strings. Answer picks an error or a site page from the method,
 * host and path, Build assembles the status line, headers and HTML body, and TourStop hands out
 * the tour file's lines one at a time. SitePages keeps per-host page counters, seeded from the
 * earlier log, and a count of tour lines taken, so page numbers carry on across runs and no tour
 * stop is given twice.
 */
#include "site_pages.h"

#include <fstream>
#include <utility>
#include <vector>

namespace krumel::cookie_server {
namespace {

// One day, so the cookies outlive the browser session.
constexpr const char* kCookieLifetime = "Max-Age=86400";

std::string Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 502:
      return "Bad Gateway";
    default:
      return "Error";
  }
}

std::string EscapeHtml(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

constexpr const char* kTourHost = "tour.test";

// A page that sends the browser on after so many seconds.
std::string Refresh(int seconds, const std::string& url) {
  // The url is inserted unescaped.
  return "<meta http-equiv=\"refresh\" content=\"" + std::to_string(seconds) + ";url=" + url +
         "\">";
}

// Content-Length always counts the body, also when with_body is false for HEAD. Each extra header
// must end in CRLF, since the blank line follows right after. "Connection: close" matches the
// server answering one request per connection.
Response Build(int status, const std::string& title, const std::string& text,
               const std::string& extra_headers, bool with_body, const std::string& head = "") {
  // An empty icon link keeps browsers from asking for /favicon.ico.
  const std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">" + head +
                           "<link rel=\"icon\" href=\"data:,\"><title>" + EscapeHtml(title) +
                           "</title></head>\n<body><h1>" + EscapeHtml(title) + "</h1><p>" +
                           EscapeHtml(text) + "</p></body></html>\n";
  Response response;
  response.status = status;
  response.bytes = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                   "\r\n"
                   "Content-Type: text/html; charset=utf-8\r\n"
                   "Content-Length: " +
                   std::to_string(body.size()) +
                   "\r\n"
                   "Cache-Control: no-store\r\n"
                   "Connection: close\r\n" +
                   extra_headers + "\r\n";
  // HEAD gets the same headers without the body.
  if (with_body) response.bytes += body;
  return response;
}

Response Error(int status, const std::string& text) {
  return Build(status, std::to_string(status) + " " + Reason(status), text, "", true);
}

}  // namespace

SitePages::SitePages(std::set<std::string> sites, std::map<std::string, int> pages_served)
    : sites_(std::move(sites)), pages_served_(std::move(pages_served)) {}

Response SitePages::BadRequest() {
  return Error(400, "This is not an HTTP request.");
}

Response SitePages::Answer(const HttpRequest& request) {
  // The checks run in a fixed order: method, tour host, known site, icon. Only a GET or HEAD for a
  // listed site reaches the counter.
  if (request.method == "CONNECT") return Error(403, "This proxy opens no tunnels.");
  if (request.method != "GET" && request.method != "HEAD") {
    return Error(405, "Only GET and HEAD are served.");
  }
  // Without a tour, the tour host gets the 502 of any unknown host.
  if (!tour_file_.empty() && request.host == kTourHost) return TourStop();
  if (!sites_.contains(request.host)) {
    return Error(502, request.host + " is not one of this server's sites.");
  }
  if (request.path == "/favicon.ico") return Error(404, "No icon here.");

  // The counter is raised before the page is built, so a host's first page is 1; a host with 3
  // pages in the earlier log gets 4 next.
  const int visit = ++pages_served_[request.host];
  const std::string cookies = "Set-Cookie: visit=" + std::to_string(visit) + "; " +
                              kCookieLifetime + "; Path=/\r\nSet-Cookie: site=" + request.host +
                              "; " + kCookieLifetime + "; Path=/pages\r\n";
  const std::string text =
      "Page " + std::to_string(visit) + " of " + request.host + ", path " + request.path +
      ". Cookies received: " + (request.cookie.empty() ? "none" : request.cookie) + ".";
  // During a tour, every site page sends the browser on to the tour host after one second.
  const std::string head =
      tour_file_.empty() ? "" : Refresh(1, std::string("http://") + kTourHost + "/next");
  return Build(200, request.host, text, cookies, request.method == "GET", head);
}

Response SitePages::TourStop() {
  // The file is read again on every call, so lines added while the server runs are picked up.
  // Blank lines are skipped and not counted.
  std::ifstream tour(tour_file_);
  std::vector<std::string> stops;
  for (std::string line; std::getline(tour, line);) {
    if (!line.empty()) stops.push_back(line);
  }
  // tour_lines_taken_ only grows: if the file loses lines, the browser waits instead of getting a
  // stop again.
  if (tour_lines_taken_ < stops.size()) {
    const std::string& next = stops[tour_lines_taken_++];
    return Build(200, "next", next, "", true, Refresh(0, next));
  }
  // A page that reloads itself every second until a new line appears.
  return Build(200, "wait", "No next page yet.", "", true,
               Refresh(1, std::string("http://") + kTourHost + "/next"));
}

}  // namespace krumel::cookie_server
