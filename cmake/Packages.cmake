# Every package the build uses, found once (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(CURL REQUIRED)
# The services open the transfer library when a download starts, so they take only its
# headers; a link would map it and its TLS stack into every run.
add_library(zentak_transfer_headers INTERFACE)
target_include_directories(zentak_transfer_headers
  INTERFACE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
find_package(SDL2 REQUIRED)
# Key derivation and Base64 of the save records: a small library with no start-up work.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
if(ZENTAK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The packaged server library is built with its TLS and compression options; its header
  # needs the same definitions, which pkg-config supplies.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(ZENTAK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
