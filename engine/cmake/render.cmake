# Window, GL ES drawing (also headless through EGL), text and sound back ends.
pkg_check_modules(ENGINE_RENDER REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_mixer egl glesv2)
target_link_libraries(engine PUBLIC PkgConfig::ENGINE_RENDER)
