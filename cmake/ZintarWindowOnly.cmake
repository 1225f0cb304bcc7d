# What needs a window: with ZN_WITH_SFML=OFF the engine has none, and the programs and
# tests that include SFML, X11 or the window's own headers are left out of the build.

# The engine's headers that exist only with a window (the sources of the same names are
# ZN_ENGINE_WINDOW_SOURCES).
set(ZN_ENGINE_WINDOW_HEADERS GlyphBatch.h SystemFont.h Tileset.h WindowInputSource.h WindowRenderer.h)

# A source needs a window when it includes SFML, X11 or the window's headers, or the
# tests' window capture or X input, or starts a private X server.
set(ZN_WINDOW_INCLUDE_REGEX
    "#include <(SFML|X11)/|zintar/display/(GlyphBatch|SystemFont|Tileset|WindowInputSource|WindowRenderer)\\.h|(WindowCapture|XInput)\\.h|PrivateXvfb")

# zintar_drop_window_sources(list_var what): with ZN_WITH_SFML=OFF, removes from the list
# the sources that need a window and says in one line how many were left out of `what`.
function(zintar_drop_window_sources list_var what)
  if(ZN_WITH_SFML)
    return()
  endif()
  set(kept)
  set(dropped)
  foreach(src ${${list_var}})
    file(STRINGS "${src}" window_lines REGEX "${ZN_WINDOW_INCLUDE_REGEX}")
    if(window_lines)
      get_filename_component(name "${src}" NAME)
      list(APPEND dropped "${name}")
    else()
      list(APPEND kept "${src}")
    endif()
  endforeach()
  if(dropped)
    list(JOIN dropped " " dropped_names)
    message(STATUS "No window in this build: ${what} skipped: ${dropped_names}")
  endif()
  set(${list_var} "${kept}" PARENT_SCOPE)
endfunction()
