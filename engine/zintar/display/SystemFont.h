#pragma once

#include <string>

namespace zn {

/// The file of the system's monospaced bold font as fontconfig finds it (the fonts the
/// system's configuration names, or the configuration FONTCONFIG_FILE names); "" when
/// fontconfig knows no font file.
std::string findSystemMonospaceFont();

} // namespace zn
