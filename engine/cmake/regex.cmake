# The regular-expression engine (PCRE2, 8-bit code units).
pkg_check_modules(ENGINE_REGEX REQUIRED IMPORTED_TARGET libpcre2-8)
target_link_libraries(engine PUBLIC PkgConfig::ENGINE_REGEX)
