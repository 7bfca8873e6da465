# The schemas of the browsers' cookie stores, captured from real stores (see
# tests/core/fixtures/capture-store-schemas), built into a target as the header store_schemas.h.
function(krumel_store_schemas target)
  set(fixtures ${PROJECT_SOURCE_DIR}/tests/core/fixtures)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${fixtures}/chromium_cookies.sql ${fixtures}/firefox_cookies.sql)
  file(READ ${fixtures}/chromium_cookies.sql KRUMEL_CHROMIUM_SCHEMA)
  file(READ ${fixtures}/firefox_cookies.sql KRUMEL_FIREFOX_SCHEMA)
  configure_file(${fixtures}/store_schemas.h.in
                 ${CMAKE_CURRENT_BINARY_DIR}/generated/store_schemas.h @ONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()
