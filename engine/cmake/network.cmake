# The HTTP client (libcurl with zlib for gzip transfers).
pkg_check_modules(ENGINE_NETWORK REQUIRED IMPORTED_TARGET libcurl zlib)
target_link_libraries(engine PUBLIC PkgConfig::ENGINE_NETWORK)
