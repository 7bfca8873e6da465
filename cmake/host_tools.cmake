# Small generators that run on the build machine while the Windows program is built: they turn
# the editable sources in resources/ into the files Windows wants.
find_program(KRUMEL_HOST_CXX NAMES g++ c++ clang++ REQUIRED)

# Builds a tool with the build machine's compiler; sets <name>_EXE to the result. Its source is
# tools/<name>.cpp unless SOURCES names its .cpp files (and HEADERS the headers they include).
function(krumel_host_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 tool "" "" "SOURCES;HEADERS")
  if(NOT tool_SOURCES)
    set(tool_SOURCES ${PROJECT_SOURCE_DIR}/tools/${name}.cpp)
  endif()
  set(exe ${CMAKE_BINARY_DIR}/host-tools/${name})
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
    COMMAND ${KRUMEL_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Werror
            ${tool_SOURCES} -o ${exe}
    DEPENDS ${tool_SOURCES} ${tool_HEADERS}
    COMMENT "Building host tool ${name}"
    VERBATIM)
  set(${name}_EXE ${exe} PARENT_SCOPE)
endfunction()
