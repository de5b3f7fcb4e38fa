# Dependencies of the browser build (Emscripten). The header-only Debian libraries (glm,
# nlohmann-json, stb) are used from their Debian folders through a folder of links, because
# putting /usr/include itself on the path would mix the host's C library headers into the
# browser's. stb's implementation is compiled here instead of linking Debian's libstb; GL
# comes from Emscripten (WebGL 2). There is no SQLite (the store lives in local storage),
# no threads, and no tests, benchmarks or desktop window.
set(ZINDLE_BUILD_TESTS OFF)
set(ZINDLE_BUILD_BENCH OFF)
set(ZINDLE_BUILD_DESKTOP OFF)

# Exceptions are caught only where the game catches them: the translation table's loader
# (a damaged table is a logged error) and the sequences (what a sequence throws is logged
# and that sequence stops). Catching everywhere would send every call that may throw
# through a JavaScript wrapper, a tenth of the download (about 25 KB with brotli).
# The names are the functions' link names; tests/web checks that both still catch. A
# sequence catches in its coroutine's resume function, which cmake/web-link.sh adds to the
# list at each link, so this list names only the promise's handler.
set(ZINDLE_WEB_CATCHING
  _ZN3eng8Sequence12promise_type19unhandled_exceptionEv
  _ZN20QorLocalizationAsset12LoadFromTextENSt3__217basic_string_viewIcNS0_11char_traitsIcEEEERKNS0_12basic_stringIcS3_NS0_9allocatorIcEEEESA_)
list(JOIN ZINDLE_WEB_CATCHING "," catching)
add_compile_options("-sEXCEPTION_CATCHING_ALLOWED=[${catching}]")
add_link_options("-sEXCEPTION_CATCHING_ALLOWED=[${catching}]")
# No run-time type information: the game finds components by its own type numbers and
# needs neither typeid nor dynamic_cast, and the type names it would carry (those of every
# lambda held in a std::function, above all) were a fifth of the wasm's data. Exceptions
# still carry the types they throw and catch.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)
# Built for size: the download is what a phone waits for. -Oz everywhere, and link-time
# optimisation, which lets the linker drop and merge across the libraries.
set(ZINDLE_WEB_OPTIMISE "-Oz" CACHE STRING "Optimisation flags of the browser build")
set(ZINDLE_WEB_LTO ON CACHE BOOL "Link-time optimisation in the browser build")
set(CMAKE_C_FLAGS_RELEASE "${ZINDLE_WEB_OPTIMISE} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${ZINDLE_WEB_OPTIMISE} -DNDEBUG")
add_link_options(${ZINDLE_WEB_OPTIMISE})
# Emscripten's -Os and -Oz add -fno-inline-functions, which marks every function noinline:
# neither the compiler nor the link-time pass could then inline even a one-line accessor or
# a vector's push_back, and the frame paid a call for each. Functions defined inline (in a
# class or a header: accessors, templates, the standard library's containers) may be
# inlined again, as far as the size thresholds of -Oz let them; the others stay calls. The
# module gets smaller (wasm 208.7 -> 202.1 KB with brotli) and the game's frame faster
# (called back to back in the heaviest level: 142-154 -> 72-106 us).
add_compile_options(-finline-hint-functions)
# Built for size, the compiler keeps glm's vector and matrix operators as functions of their
# own, and a frame calls them by the thousand (a vec4's sum or equality, a column of a
# matrix product: each a call through memory). Forced inline they are a few instructions
# where they are used: the game's frame in half the time (heaviest level, called back to
# back in the page: about 155 us down to 77), and a smaller module besides.
add_compile_definitions(GLM_FORCE_INLINE)
# Binaryen's passes after the link run until the module stops shrinking. They are not told
# that loads never trap: that lets them move a load ahead of the test that guards it (an
# index checked against a size, a pointer against null), and with the inlining above such
# a load, made before its test, read past the end of memory in the renderer's frame. Safe
# code costs 0.1 KB with brotli.
add_link_options(-sBINARYEN_EXTRA_PASSES=--converge)
if(ZINDLE_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()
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
# The C library's strtod and strtof read decimals in software long doubles, about 13 KB of
# code for the few numbers the game reads from text; every call goes to the build's own
# exact ones instead (platform/web/WebLibcNumbers.cpp). Wrapped rather than replaced: the
# C++ library's locale code names the C library's file of them, which then links as well.
add_link_options(-Wl,--wrap=strtod,--wrap=strtof)
# Emscripten without -pthread: the engine's mutexes compile to no-ops.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(zindle_stb STATIC "${CMAKE_SOURCE_DIR}/src/platform/web/StbLibrary.c")
target_include_directories(zindle_stb PRIVATE "${STB_INCLUDE_DIR}")
target_compile_options(zindle_stb PRIVATE -w)
set(STB_LIBRARY zindle_stb CACHE STRING "stb, compiled for the browser" FORCE)
# Emscripten's GL library; the link flags pick its WebGL 2 form.
set(GLESV2_LIBRARY GL CACHE STRING "WebGL through Emscripten" FORCE)
# Every browser program is linked through cmake/web-link.sh, which runs Binaryen's size
# passes once more over its .wasm after Emscripten has stripped what the script never calls.
# Emscripten's JavaScript optimiser needs acorn (Debian's node-acorn, under /usr/share/nodejs).
# A node that does not look there by itself (one not built by Debian) is pointed at it.
find_program(ZINDLE_WASM_OPT wasm-opt REQUIRED)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/web-link.sh ${ZINDLE_WASM_OPT})
# The launcher is part of every link: a change to it links each browser program again. Set
# once every folder has made its programs.
function(zindle_web_link_depends dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${t} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web-link.sh)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zindle_web_link_depends(${sub})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zindle_web_link_depends ${CMAKE_SOURCE_DIR})
if(EXISTS /usr/share/nodejs/acorn)
  list(APPEND CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()
