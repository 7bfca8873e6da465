# JSON through Debian's nlohmann-json3-dev, header-only. The target krumel_json carries it. The
# Windows build must not search the system's include folder (glibc's headers would hide
# mingw's), so it gets a folder of its own that holds only a link to the library's headers.
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is not installed: ./test and ./run install it.")
endif()
add_library(krumel_json INTERFACE)
if(NOT WIN32)
  return()
endif()
set(KRUMEL_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
if(NOT EXISTS ${KRUMEL_JSON_INCLUDE}/nlohmann)
  file(MAKE_DIRECTORY ${KRUMEL_JSON_INCLUDE})
  file(CREATE_LINK /usr/include/nlohmann ${KRUMEL_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
target_include_directories(krumel_json SYSTEM INTERFACE ${KRUMEL_JSON_INCLUDE})
