#pragma once

#include "demo_sites.h"

namespace krumel::demo {

// Hands the cookie a site sends to the system's internet library, as the browser does when the
// site's page arrives: a cookie that lasts a year, which the library keeps as a file in the
// user's cookie folder. False when the library refused it.
bool StoreSiteCookie(const SiteVisit& visit);

// Takes back the site's cookie, if the internet library holds it, by setting it again with a
// date in the past; true when there was one. Each demo starts from no cookies of its own, so
// that each of its cookies comes as a new file.
bool ForgetSiteCookie(const SiteVisit& visit);

}  // namespace krumel::demo
