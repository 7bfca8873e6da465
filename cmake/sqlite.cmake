# SQLite, the library the browsers write their cookie stores with. The target krumel_sqlite
# carries it: the system's library in the native build; in the Windows build the same version
# made from Debian's source package (scripts/sqlite-amalgamation) and compiled in statically.
if(NOT WIN32)
  find_package(SQLite3 REQUIRED)
  add_library(krumel_sqlite INTERFACE)
  target_link_libraries(krumel_sqlite INTERFACE SQLite::SQLite3)
  return()
endif()

# Made once per build folder: a later configure finds it and keeps it, unless the system's
# libsqlite3-dev has moved to another version since.
set(KRUMEL_SQLITE_DIR ${CMAKE_BINARY_DIR}/sqlite)
execute_process(COMMAND dpkg-query -W -f=\${Version} libsqlite3-dev
                OUTPUT_VARIABLE krumel_sqlite_version RESULT_VARIABLE krumel_sqlite_query)
if(NOT krumel_sqlite_query EQUAL 0)
  message(FATAL_ERROR "libsqlite3-dev is not installed: ./test and ./run install it.")
endif()
set(krumel_sqlite_made "")
if(EXISTS ${KRUMEL_SQLITE_DIR}/version.txt)
  file(STRINGS ${KRUMEL_SQLITE_DIR}/version.txt krumel_sqlite_made LIMIT_COUNT 1)
endif()
if(NOT krumel_sqlite_made STREQUAL krumel_sqlite_version)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/sqlite-amalgamation ${KRUMEL_SQLITE_DIR}
                  RESULT_VARIABLE krumel_sqlite_result)
  if(NOT krumel_sqlite_result EQUAL 0)
    message(FATAL_ERROR "Could not make SQLite ${krumel_sqlite_version} for the Windows build.")
  endif()
endif()

add_library(krumel_sqlite STATIC ${KRUMEL_SQLITE_DIR}/sqlite3.c)
target_include_directories(krumel_sqlite SYSTEM PUBLIC ${KRUMEL_SQLITE_DIR})
# SQLite's own source is not held to the project's warnings; it gets its own flags instead of
# the project's.
set_target_properties(krumel_sqlite PROPERTIES COMPILE_OPTIONS "-O2;-w")
target_compile_definitions(krumel_sqlite PRIVATE
  # The program uses SQLite from its one user-interface thread.
  SQLITE_THREADSAFE=0
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_DQS=0
  SQLITE_USE_URI=1
  # As Debian builds it: deleted cookies are overwritten in the file, not only unlinked.
  SQLITE_SECURE_DELETE)
