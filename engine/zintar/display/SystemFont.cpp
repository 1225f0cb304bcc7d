#include <zintar/display/SystemFont.h>

#include <fontconfig/fontconfig.h>

namespace zn {

std::string findSystemMonospaceFont() {
  // A configuration of its own, read afresh: the search is rare (only when the
  // configured font is missing) and must follow the environment of the moment.
  FcConfig *p_config = FcInitLoadConfigAndFonts();
  if (p_config == nullptr)
    return "";
  std::string path;
  FcPattern *p_pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("monospace:bold"));
  if (p_pattern != nullptr) {
    FcConfigSubstitute(p_config, p_pattern, FcMatchPattern);
    FcDefaultSubstitute(p_pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *p_match = FcFontMatch(p_config, p_pattern, &result);
    FcChar8 *p_file = nullptr;
    if (p_match != nullptr && FcPatternGetString(p_match, FC_FILE, 0, &p_file) == FcResultMatch &&
        p_file != nullptr)
      path = reinterpret_cast<const char *>(p_file);
    if (p_match != nullptr)
      FcPatternDestroy(p_match);
    FcPatternDestroy(p_pattern);
  }
  FcConfigDestroy(p_config);
  return path;
}

} // namespace zn
