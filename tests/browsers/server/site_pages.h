#pragma once

// Decides the answer to each request: the test sites get a small page and two persistent cookies,
// everything else (other hosts, tunnels, the browsers' own requests) an error and no cookie.

#include <map>
#include <set>
#include <string>

#include "http_request.h"

namespace krumel::cookie_server {

struct Response {
  int status = 0;
  std::string bytes;  // status line, headers and body, ready to send
};

class SitePages {
 public:
  // pages_served: how many pages each site has already had, from earlier runs on the same log.
  SitePages(std::set<std::string> sites, std::map<std::string, int> pages_served);

  // Lets one running browser go where the test says: every page sends it on to
  // "http://tour.test/next" after a second, and that page sends it to the next line of this file
  // that it has not had yet, or back to itself after a second while there is none.
  void SetTour(std::string tour_file) { tour_file_ = std::move(tour_file); }

  // A page for a test site sets "visit=<n>" (n counts that site's pages, this one included) on
  // path "/", and "site=<host>" on path "/pages", so a store holds two cookies per site and a
  // browser sends the second only below /pages.
  Response Answer(const HttpRequest& request);

  static Response BadRequest();

 private:
  std::set<std::string> sites_;
  std::map<std::string, int> pages_served_;
  std::string tour_file_;
  std::size_t tour_lines_taken_ = 0;

  Response TourStop();
};

}  // namespace krumel::cookie_server
