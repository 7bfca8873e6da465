# Small generators that run on the build machine while the Windows program is built: they turn
# the editable sources in resources/ into the files Windows wants.
find_program(KRUMEL_HOST_CXX NAMES g++ c++ clang++ REQUIRED)

# Builds tools/<name>.cpp with the build machine's compiler; sets <name>_EXE to the result.
function(krumel_host_tool name)
  set(exe ${CMAKE_BINARY_DIR}/host-tools/${name})
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
    COMMAND ${KRUMEL_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Werror
            ${PROJECT_SOURCE_DIR}/tools/${name}.cpp -o ${exe}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/${name}.cpp
    COMMENT "Building host tool ${name}"
    VERBATIM)
  set(${name}_EXE ${exe} PARENT_SCOPE)
endfunction()
