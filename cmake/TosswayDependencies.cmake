# Every library here comes from Debian (scripts/setup.sh installs it); nothing is downloaded.
if(EMSCRIPTEN)
  include(TosswayWebDependencies) # the web build's own copies, built by scripts/web.sh
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED) # the server's gzip of the web build's files
find_package(nlohmann_json 3 REQUIRED)
# Debian ships msgpack-cxx 4.1 as package "msgpack" with the target msgpackc-cxx.
find_package(msgpack REQUIRED)
if(NOT TARGET msgpack-cxx)
  add_library(msgpack-cxx ALIAS msgpackc-cxx)
endif()
find_package(CLI11 QUIET)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# The server's HTTP engine: Boost.Beast on Asio, header-only (libboost-dev, Boost 1.74 as msgpack-cxx needs).
find_package(Boost 1.74 REQUIRED)
# cpp-httplib is only a client and peer in tests.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
if(TOSSWAY_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TOSSWAY_BENCH)
  find_package(benchmark REQUIRED)
endif()
