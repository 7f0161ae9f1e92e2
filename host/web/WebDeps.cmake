# The libraries of the browser build, as the targets the native build gets from pkg-config.
# scripts/web-deps builds them from Debian's sources into LA_WEB_DEPS; Emscripten's own
# downloading ports are never used (they would fetch from the network at link time).
set(LA_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "scripts/web-deps install prefix")
set(LA_WEB_RESOURCES "${CMAKE_SOURCE_DIR}/build/Resources" CACHE PATH "generated resources of a native build")
if(NOT EXISTS "${LA_WEB_DEPS}/lib/libSDL2_mixer.a")
  message(FATAL_ERROR "no browser libraries in ${LA_WEB_DEPS}: run scripts/web-deps (scripts/web does)")
endif()

# RapidJSON is headers only: a copy outside /usr/include, so no other host header is seen.
set(LA_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(COPY /usr/include/rapidjson DESTINATION "${LA_WEB_INCLUDE}")
set(LA_RAPIDJSON_INCLUDE "${LA_WEB_INCLUDE}" CACHE PATH "RapidJSON headers" FORCE)
include_directories(SYSTEM "${LA_WEB_INCLUDE}")

# One thread: no SharedArrayBuffer, so the page needs no special headers to start. C++
# exceptions are caught as on the desktop (a throw would otherwise abort the page).
add_compile_options(-fexceptions)
# RapidJSON's iterators trip clang's C++20 operator check (GCC has none); the code is theirs.
add_compile_options(-Wno-ambiguous-reversed-operator)
add_link_options(-fexceptions)
add_library(Threads::Threads INTERFACE IMPORTED)

set(LA_WEB_LIB "${LA_WEB_DEPS}/lib")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${LA_WEB_DEPS}/include" "${LA_WEB_DEPS}/include/SDL2"
                                                     "${LA_WEB_DEPS}/include/freetype2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${LA_WEB_LIB}/libSDL2_image.a" "${LA_WEB_LIB}/libSDL2_ttf.a"
                                                "${LA_WEB_LIB}/libfreetype.a" "${LA_WEB_LIB}/libSDL2.a")
add_library(PkgConfig::TINYXML2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::TINYXML2 INTERFACE "${LA_WEB_LIB}/libtinyxml2.a")
# Linked here, opened lazily on the desktop (engine/backend/sdl/SdlAudio.cpp).
set(SDL2_MIXER_INCLUDE_DIRS "${LA_WEB_DEPS}/include/SDL2")
set(LA_WEB_MIXER "${LA_WEB_LIB}/libSDL2_mixer.a")
