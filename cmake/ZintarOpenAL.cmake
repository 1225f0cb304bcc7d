# OpenAL::OpenAL for CMake versions whose FindOpenAL does not make the target (before 3.25).
# Included after find_package(OpenAL) by the build and by the installed package.
if(OPENAL_FOUND AND NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED)
  set_target_properties(OpenAL::OpenAL PROPERTIES
    INTERFACE_LINK_LIBRARIES "${OPENAL_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${OPENAL_INCLUDE_DIR}")
endif()
