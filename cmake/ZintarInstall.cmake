# Install rules: the library, its headers under include/zintar/<subsystem>/, the CMake
# package (Zintar::zintar), zintar.pc, the font and the licence.
include(CMakePackageConfigHelpers)

set(ZN_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Zintar")
set(ZN_INSTALL_FONT "${CMAKE_INSTALL_DATADIR}/zintar/zn-font.ttf")

install(TARGETS zintar EXPORT ZintarTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
# Without SFML the window's own headers stay out too.
set(ZN_HEADER_EXCLUDES)
if(NOT ZN_WITH_SFML)
  foreach(header ${ZN_ENGINE_WINDOW_HEADERS})
    list(APPEND ZN_HEADER_EXCLUDES PATTERN "${header}" EXCLUDE)
  endforeach()
endif()
if(NOT EMSCRIPTEN)
  foreach(header ${ZN_ENGINE_BROWSER_HEADERS})
    list(APPEND ZN_HEADER_EXCLUDES PATTERN "${header}" EXCLUDE)
  endforeach()
endif()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/engine/zintar/"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/zintar"
  FILES_MATCHING PATTERN "*.h" ${ZN_HEADER_EXCLUDES})
install(FILES "${PROJECT_BINARY_DIR}/include/zintar/Version.h"
              "${PROJECT_BINARY_DIR}/include/zintar/BuildOptions.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/zintar")
install(EXPORT ZintarTargets NAMESPACE Zintar:: DESTINATION "${ZN_CMAKE_DIR}")

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/ZintarConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/ZintarConfig.cmake"
  INSTALL_DESTINATION "${ZN_CMAKE_DIR}"
  PATH_VARS ZN_INSTALL_FONT)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/ZintarConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/ZintarConfig.cmake"
  "${PROJECT_BINARY_DIR}/ZintarConfigVersion.cmake"
  "${PROJECT_SOURCE_DIR}/cmake/ZintarFont.cmake"
  DESTINATION "${ZN_CMAKE_DIR}")

# The .pc file finds its prefix from its own place, so the install stays relocatable.
string(REGEX REPLACE "[^/]+" ".." ZN_PC_UP "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
# What the library needs from pkg-config: zlib for REXPaint images (unless built without
# it), SFML and its companions only with a window.
set(ZN_PC_REQUIRES "")
if(ZN_WITH_ZLIB)
  set(ZN_PC_REQUIRES "zlib")
endif()
if(ZN_WITH_SFML)
  string(APPEND ZN_PC_REQUIRES " sfml-graphics >= 2.5 sfml-window >= 2.5 sfml-audio >= 2.5 sfml-system >= 2.5 x11 openal fontconfig")
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/ZintarOpenAL.cmake" DESTINATION "${ZN_CMAKE_DIR}")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/zintar.pc.in" "${PROJECT_BINARY_DIR}/zintar.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/zintar.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

install(FILES "${ZN_FONT_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/zintar" RENAME zn-font.ttf)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")
