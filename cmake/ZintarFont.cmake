# zintar_copy_font(<target>): after each build of <target>, copies the engine's font next
# to the program as zn-font.ttf, the name the engine opens by default (setting font_file).
# The font's path is the global property ZINTAR_FONT_FILE, set by Zintar's own build or by
# its installed package (<prefix>/share/zintar/zn-font.ttf).
function(zintar_copy_font target)
  get_property(font GLOBAL PROPERTY ZINTAR_FONT_FILE)
  if(NOT font)
    message(FATAL_ERROR "zintar_copy_font: the engine's font is unknown (ZINTAR_FONT_FILE)")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${font}" "$<TARGET_FILE_DIR:${target}>/zn-font.ttf"
    VERBATIM)
endfunction()
