/*
 * Serialises a sprite as the line-based text that SpriteReader parses back: HEADER with sizes,
 * colour name, optional transparency and palette, then BODY with each frame's character rows,
 * optional foreground and background key rows and an "end" line, then a fixed FOOTER. writeSprite
 * runs every check (colour name, sizes, each frame through frameProblem, palette size through
 * collectPalette) before it writes anything. Only then does it stream the sections, so a refusal
 * leaves the stream untouched and only a failing stream can leave partial text. The PaletteKeys
 * map built by collectPalette is what writePalette and writeKeyRows later read.
 */
#include <zintar/resources/SpriteWriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <zintar/core/LogManager.h>
#include <zintar/resources/SpriteReader.h>

namespace zn {

namespace {

// Palette keys in the order the writer hands them out.
const char PALETTE_KEYS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Orders colours by r, then g, then b, giving std::map the strict ordering it needs to keep one
// entry per distinct colour.
struct ColorLess {
  bool operator()(const CellColor &a, const CellColor &b) const {
    return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
  }
};
using PaletteKeys = std::map<CellColor, char, ColorLess>;

// Returns -1 so that each check in writeSprite can end with a single return of this call.
int writeError(const char *message, const std::string &label) {
  LogManager::getInstance().writeLog("writeSprite(): Error! Sprite '%s': %s.", label.c_str(),
                                     message);
  return -1;
}

// The header name of an engine colour; null for CUSTOM and unknown values.
const char *colorName(Color color) {
  // Returns null for CUSTOM and any value outside BLACK..WHITE, which writeSprite turns into a
  // refusal before anything is written.
  static const char *const NAMES[] = {"black", "red",     "green", "yellow",
                                      "blue",  "magenta", "cyan",  "white"};
  if (color < BLACK || color > WHITE)
    return nullptr;
  return NAMES[color];
}

// Gives every colour used by a cell of any frame a key; false when there are too many.
bool collectPalette(const Sprite &sprite, PaletteKeys &keys) {
  // Scans foreground and background of every cell in every frame. A colour already in the map is
  // skipped, so each distinct colour costs one key no matter how often it appears.
  for (int f = 0; f < sprite.getFrameCount(); f++) {
    const Frame frame = sprite.getFrame(f);
    for (const CellPaint &paint : frame.getColors()) {
      for (const auto &used :
           {std::make_pair(paint.has_fg, paint.fg), std::make_pair(paint.has_bg, paint.bg)}) {
        if (!used.first || keys.count(used.second) != 0)
          continue;
        // Refuses the 63rd distinct colour: PALETTE_KEYS has exactly MAX_SPRITE_PALETTE (62)
        // characters, so no key exists beyond that.
        if (keys.size() == static_cast<std::size_t>(MAX_SPRITE_PALETTE))
          return false;
        keys[used.second] = PALETTE_KEYS[keys.size()];
      }
    }
  }
  return true;
}

// Why the reader would not get this frame back as it is; null when it would.
const char *frameProblem(const Frame &frame, const Sprite &sprite) {
  // Frames of another size would be cut into rows of the sprite's width by the reader and come
  // back wrong.
  if (frame.getWidth() != sprite.getWidth() || frame.getHeight() != sprite.getHeight())
    return "a frame's size differs from the sprite's";
  const std::string text = frame.getString();
  // The reader splits its input at line breaks, so a '\r' or '\n' inside a row would split that
  // row in two.
  if (text.find_first_of("\r\n") != std::string::npos)
    return "a frame holds a line feed or carriage return";
  // compare() is zero only for a row of exactly "</BODY>", so only width 7 can fail this. Example:
  // a row "</BODY>" in a 7-wide frame would be read as the end of BODY.
  for (std::size_t start = 0; start < text.size(); start += frame.getWidth()) {
    if (text.compare(start, frame.getWidth(), "</BODY>") == 0)
      return "a frame row reads '</BODY>'";
  }
  return nullptr;
}

// One frame's key rows: the foreground keys, or the background keys.
void writeKeyRows(std::ostream &out, const Frame &frame, const PaletteKeys &keys, bool background) {
  const std::vector<CellPaint> &colors = frame.getColors();
  // Emits one key per cell and a line break after every width-th cell. Example: width 3 and 6
  // cells give breaks after i = 2 and i = 5, i.e. two rows.
  for (std::size_t i = 0; i < colors.size(); i++) {
    const CellPaint &paint = colors[i];
    const bool given = background ? paint.has_bg : paint.has_fg;
    // at() always finds the colour because collectPalette gave every used colour a key. An absent
    // colour is written as '.', the reader's "no colour" key.
    out << (given ? keys.at(background ? paint.bg : paint.fg) : '.');
    if ((i + 1) % static_cast<std::size_t>(frame.getWidth()) == 0)
      out << '\n';
  }
}

void writeFrame(std::ostream &out, const Frame &frame, const PaletteKeys &keys, bool with_colors) {
  const std::string text = frame.getString();
  for (std::size_t start = 0; start < text.size(); start += frame.getWidth())
    out << text.substr(start, frame.getWidth()) << '\n';
  // Once any frame has colours the header announces three layers per row, so every frame must
  // carry them.
  if (with_colors) {
    if (frame.hasColors()) {
      writeKeyRows(out, frame, keys, false);
      writeKeyRows(out, frame, keys, true);
    } else {
      // A frame without colours still gets 2 x height rows of '.' (foreground, then background) so
      // its row count matches the other frames.
      const std::string row(static_cast<std::size_t>(frame.getWidth()), '.');
      for (int layer = 0; layer < 2 * frame.getHeight(); layer++)
        out << row << '\n';
    }
  }
  // Marks the end of the frame so the reader knows its rows are complete.
  out << "end\n";
}

void writePalette(std::ostream &out, const PaletteKeys &keys) {
  out << "palette";
  for (const auto &entry : keys) {
    char hex[8];
    // Writes each channel as two lowercase hex digits. Example: {255, 0, 16} becomes "ff0010"; hex
    // holds the 6 digits plus the terminator.
    std::snprintf(hex, sizeof(hex), "%02x%02x%02x", entry.first.r, entry.first.g, entry.first.b);
    // Entries come in ColorLess order, not key order, giving for example " 3:ff0010".
    out << ' ' << entry.second << ':' << hex;
  }
  out << '\n';
}

} // namespace

int writeSprite(std::ostream &out, const Sprite &sprite) {
  const std::string label = sprite.getLabel();
  const char *color = colorName(sprite.getColor());
  if (color == nullptr)
    return writeError("its colour has no name in the sprite format", label);
  // A sprite with no frames or no cells has no rows to write.
  if (sprite.getFrameCount() == 0 || sprite.getWidth() <= 0 || sprite.getHeight() <= 0)
    return writeError("a sprite without frames, or of no width or height, cannot be written",
                      label);
  const char transparency = sprite.getTransparency();
  // A line break as transparency would break the line-based header.
  if (transparency == '\n' || transparency == '\r')
    return writeError("its transparency is a line feed or carriage return", label);
  bool with_colors = false;
  for (int f = 0; f < sprite.getFrameCount(); f++) {
    const Frame frame = sprite.getFrame(f);
    if (const char *problem = frameProblem(frame, sprite))
      return writeError(problem, label);
    // A single coloured frame is enough to switch the whole sprite to the three-layer format.
    with_colors = with_colors || frame.hasColors();
  }
  PaletteKeys keys;
  if (with_colors && !collectPalette(sprite, keys))
    return writeError("more cell colours than a palette holds", label);

  out << "<HEADER>\nframes " << sprite.getFrameCount() << "\nwidth " << sprite.getWidth()
      << "\nheight " << sprite.getHeight() << "\ncolor " << color << "\nslowdown "
      << sprite.getSlowdown() << '\n';
  // A transparency of 0 means the sprite has none, and its header line is left out.
  if (transparency != 0)
    out << "transparency " << transparency << '\n';
  if (with_colors)
    writePalette(out, keys);
  out << "</HEADER>\n<BODY>\n";
  for (int f = 0; f < sprite.getFrameCount(); f++)
    writeFrame(out, sprite.getFrame(f), keys, with_colors);
  out << "</BODY>\n<FOOTER>\nversion 1\n</FOOTER>\n";
  // Checks the stream state once after all output; a failure at any write shows here.
  if (!out)
    return writeError("the output could not be written", label);
  return 0;
}

} // namespace zn
