#pragma once

#include "cookies/browsers/cookie_store.h"

namespace krumel {

// The cookie store of the Chromium family (Chrome, Edge, Brave, Vivaldi, Opera, Chromium): the
// table "cookies", hosts in "host_key", times in microseconds since 1601, values encrypted by the
// browser in "encrypted_value".
extern const StoreFormat kChromiumStore;

}  // namespace krumel
