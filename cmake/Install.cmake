# What `cmake --install` puts where (prefix overridable: cmake --install build/release --prefix
# /tmp/stage/usr), and the Debian package CPack makes from it (./run package).
#   games/zindle                                    the game (Debian's folder for games, on
#                                                   its users' PATH; ZINDLE_INSTALL_BINDIR)
#   share/zindle/                                   its packaged resources (translations)
#   share/applications/com.solvane.zindle.desktop   the menu entry
#   share/icons/hicolor/NxN/apps/com.solvane.zindle.png   16 to 512 px, painted at build time
#   share/metainfo/com.solvane.zindle.metainfo.xml  AppStream metadata for software centres
#   share/man/man6/zindle.6.gz, share/doc/zindle/changelog.gz
# The game finds its resources relative to its own folder, so a staged or relocated tree works
# as installed. The fonts come from Debian's font packages at their usual paths.
include(GNUInstallDirs)

set(ZINDLE_APP_ID com.solvane.zindle)
set(ZINDLE_RELEASE_DATE 2026-12-25)
set(ZINDLE_RELEASE_DATE_RFC2822 "Fri, 25 Dec 2026 00:00:00 +0000")
set(ZINDLE_INSTALL_BINDIR games CACHE STRING "Where the game goes, under the prefix")
set(ZINDLE_HOMEPAGE_URL "https://www.solvane.com/zindle" CACHE STRING
  "The game's page, named in the AppStream metadata")
set(ZINDLE_SCREENSHOT_URL "${ZINDLE_HOMEPAGE_URL}/screenshots" CACHE STRING
  "Where the pictures in docs/ are published, for the AppStream metadata")
set(ZINDLE_PACKAGE_MAINTAINER "Solvane <zindle@solvane.com>" CACHE STRING
  "The Debian package's maintainer field")
set(ZINDLE_INSTALL_ASSETS_DIR ${CMAKE_INSTALL_DATADIR}/zindle)

if(TARGET zindle)
  # The resources' folder as seen from the program's folder.
  if(IS_ABSOLUTE "${ZINDLE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
    message(FATAL_ERROR "the install layout is relative to the prefix (games, share)")
  endif()
  file(RELATIVE_PATH installed_assets /${ZINDLE_INSTALL_BINDIR} /${ZINDLE_INSTALL_ASSETS_DIR})
  target_compile_definitions(zindle PRIVATE ZINDLE_INSTALLED_ASSETS="${installed_assets}")

  install(TARGETS zindle RUNTIME DESTINATION ${ZINDLE_INSTALL_BINDIR})
  install(FILES ${ZINDLE_ASSETS_DIR}/translations.json ${ZINDLE_ASSETS_DIR}/sharing_image.png
    DESTINATION ${ZINDLE_INSTALL_ASSETS_DIR})

  set(dist ${CMAKE_SOURCE_DIR}/dist)
  set(ZINDLE_METAINFO_FILE ${CMAKE_BINARY_DIR}/dist/${ZINDLE_APP_ID}.metainfo.xml)
  configure_file(${dist}/${ZINDLE_APP_ID}.metainfo.xml.in ${ZINDLE_METAINFO_FILE} @ONLY)
  # The menu entry starts the game by its installed path, which is known only when installing
  # (cmake --install --prefix, CPack's /usr): the game's folder need not be on the session's
  # PATH (Debian's root has no /usr/games on it, for one).
  set(ZINDLE_DESKTOP_EXEC "@ZINDLE_DESKTOP_EXEC@")
  set(desktop_template ${CMAKE_BINARY_DIR}/dist/${ZINDLE_APP_ID}.desktop.in)
  configure_file(${dist}/${ZINDLE_APP_ID}.desktop.in ${desktop_template} @ONLY)
  install(CODE "set(ZINDLE_DESKTOP_TEMPLATE \"${desktop_template}\")
    set(ZINDLE_DESKTOP_PROGRAM \"${ZINDLE_INSTALL_BINDIR}/zindle\")
    set(ZINDLE_DESKTOP_FILE \"${CMAKE_INSTALL_DATADIR}/applications/${ZINDLE_APP_ID}.desktop\")")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
  install(FILES ${ZINDLE_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${ZINDLE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  add_dependencies(zindle zindle_icons)

  # The manual page and the package's change log, compressed as Debian keeps them (gzip -n:
  # no name or time inside, so the same sources give the same bytes).
  set(ZINDLE_MAN_ASSETS "/usr/${ZINDLE_INSTALL_ASSETS_DIR}")
  configure_file(${dist}/zindle.6.in ${CMAKE_BINARY_DIR}/dist/zindle.6 @ONLY)
  configure_file(${dist}/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(compressed)
  foreach(file zindle.6 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${file}.gz
      COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/dist/${file}
      DEPENDS ${CMAKE_BINARY_DIR}/dist/${file}
      COMMENT "Compressing ${file}")
    list(APPEND compressed ${CMAKE_BINARY_DIR}/dist/${file}.gz)
  endforeach()
  add_custom_target(zindle_docs ALL DEPENDS ${compressed})
  install(FILES ${CMAKE_BINARY_DIR}/dist/zindle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zindle)
endif()

# The Debian package: `cpack -G DEB` in a release build (./run package). The libraries'
# packages come from dpkg-shlibdeps; the fonts and the EGL loader the window opens its GLES
# context through (SDL loads it at run time) are named here.
set(CPACK_PACKAGE_NAME zindle)
set(CPACK_PACKAGE_VENDOR Solvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D memory-matching puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
  "Tap a cube to turn it and show its colour, then find its partner: two\n\
cubes of one colour vanish, two of different colours turn back. Swipe to\n\
turn the whole block and bring hidden cubes into reach, and clear it\n\
before the clock runs out. 26 levels in two difficulties, in English,\n\
Simplified Chinese and Traditional Chinese.")
set(CPACK_PACKAGE_CONTACT "${ZINDLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZINDLE_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
