# Dependencies of the browser build (Emscripten). The header-only Debian libraries (glm,
# nlohmann-json, stb) are used from their Debian folders through a folder of links, because
# putting /usr/include itself on the path would mix the host's C library headers into the
# browser's. stb's implementation is compiled here instead of linking Debian's libstb; GL
# comes from Emscripten (WebGL 2). There is no SQLite (the store lives in local storage),
# no threads, and no tests, benchmarks or desktop window.
set(ZINDLE_BUILD_TESTS OFF)
set(ZINDLE_BUILD_BENCH OFF)
set(ZINDLE_BUILD_DESKTOP OFF)

# Emscripten turns exceptions off by default, which would make every throw an abort; the
# game catches the few that can happen (a damaged translation table, a failing sequence)
# and logs them, so they stay on (about 55 KB more, compressed).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This toolchain's libc++ has only <experimental/coroutine> (engine/Coro.h picks it), and its
# clang warns at every coroutine that those traits are going away.
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(ZINDLE_WEB_INCLUDE_DIR "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${ZINDLE_WEB_INCLUDE_DIR}")
foreach(lib glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: install the Debian package that has it")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${ZINDLE_WEB_INCLUDE_DIR}/${lib}" SYMBOLIC)
endforeach()
set(GLM_INCLUDE_DIR "${ZINDLE_WEB_INCLUDE_DIR}" CACHE PATH "glm headers" FORCE)
set(STB_INCLUDE_DIR "${ZINDLE_WEB_INCLUDE_DIR}/stb" CACHE PATH "stb headers" FORCE)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ZINDLE_WEB_INCLUDE_DIR}")
# Emscripten without -pthread: the engine's mutexes compile to no-ops.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(zindle_stb STATIC "${CMAKE_SOURCE_DIR}/src/platform/web/StbLibrary.c")
target_include_directories(zindle_stb PRIVATE "${STB_INCLUDE_DIR}")
target_compile_options(zindle_stb PRIVATE -w)
set(STB_LIBRARY zindle_stb CACHE STRING "stb, compiled for the browser" FORCE)
# Emscripten's GL library; the link flags pick its WebGL 2 form.
set(GLESV2_LIBRARY GL CACHE STRING "WebGL through Emscripten" FORCE)
# Emscripten's JavaScript optimiser needs acorn (Debian's node-acorn, under /usr/share/nodejs).
# A node that does not look there by itself (one not built by Debian) is pointed at it.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()
