#pragma once

#include "demo_sites.h"

namespace krumel::demo {

// Hands the cookie a site sends to the system's internet library, as the browser does when the
// site's page arrives: a cookie that lasts a year, which the library keeps as a file in the
// user's cookie folder. False when the library refused it.
bool StoreSiteCookie(const SiteVisit& visit);

}  // namespace krumel::demo
