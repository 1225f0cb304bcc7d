#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <zintar/resources/Frame.h>
#include <zintar/resources/Sprite.h>

namespace zn {

/// Largest frame count a sprite file may ask for; anything above is refused before
/// memory is allocated for it.
const int MAX_SPRITE_FRAMES = 1000;
/// Largest frame width a sprite file may ask for.
const int MAX_SPRITE_WIDTH = 1000;
/// Largest frame height a sprite file may ask for.
const int MAX_SPRITE_HEIGHT = 1000;
/// Largest sprite a file may describe, as frames x width x height characters.
const long long MAX_SPRITE_CHARACTERS = 4000000;
/// Longest line the sprite reader accepts.
const std::size_t MAX_SPRITE_LINE_LENGTH = 65536;
/// Most lines a HEADER or FOOTER section may hold, and most BODY lines beyond those the
/// header's sizes allow that are read (to be reported) before the reader stops.
const int MAX_SPRITE_SECTION_LINES = 64;

/// Most colours a sprite's palette may name (one per letter and digit).
const int MAX_SPRITE_PALETTE = 62;

/// Reads one sprite file from a stream, line by line, and stops as soon as the file
/// cannot be a valid sprite: no section is held in memory beyond what the header allows.
/// Every problem is written to the log; lines are named by their number in the file.
class SpriteReader {
public:
  /// A reader of the stream, which must outlive it.
  explicit SpriteReader(std::istream &in);

  /// Reads HEADER, BODY and FOOTER; the new sprite (without label), or null after the
  /// messages of whatever was wrong with the file.
  std::unique_ptr<Sprite> readSprite();

private:
  using LineList = std::list<std::string>;

  /// The BODY lines kept in one block of text: line i is text[start(i), ends[i]).
  struct BodyLines {
    std::string text;
    std::vector<std::size_t> ends;
    std::size_t next = 0; ///< first line not yet taken by a frame
    bool cut = false;     ///< reading stopped before the closing tag

    std::size_t count() const { return ends.size(); }
    bool exhausted() const { return next >= ends.size(); }
    void add(const std::string &line);
    std::string line(std::size_t index) const;
    std::string take() { return line(next++); }
  };

  /// A sprite's colours by palette key; '.' (never defined) means "no colour".
  struct Palette {
    std::array<bool, 256> defined{};
    std::array<CellColor, 256> colors{};
    int size = 0;
  };

  /// The header's values, as read from its key lines.
  struct Header {
    int frames = 0;
    int width = 0;
    int height = 0;
    int slowdown = 0;
    char transparency = 0;
    std::string color_name;
    bool has_palette = false; ///< frames carry colour rows after their characters
    Palette palette;
    /// Rows of text per frame row: 1, or 3 with a palette.
    int layers() const { return has_palette ? 3 : 1; }
  };

  std::string getLine();
  bool readOpenTag(const std::string &name);
  LineList readData(const std::string &name);
  bool readBody(const Header &header, BodyLines &body);

  std::string matchLineStr(LineList &lines, const std::string &key, const char *who,
                           bool (*found)(const std::string &), bool *p_matched = nullptr);
  std::string matchLineStr(LineList &lines, const std::string &key);
  int matchLineInt(LineList &lines, const std::string &key);

  bool readHeader(Header &header);
  bool readFrames(const Header &header, BodyLines &body, Sprite &sprite);
  bool readFooter();
  bool readPalette(LineList &lines, Header &header);
  bool readRows(BodyLines &body, int width, int height, std::string &joined);
  bool readColorRows(BodyLines &body, const Header &header, bool background,
                     std::vector<CellPaint> &colors);
  Frame readFrame(BodyLines &body, const Header &header);
  Frame noMoreData();

  std::istream &in;
  int line_count;
  /// Set once a line was too long: the rest of the stream is not read.
  bool stopped;
};

} // namespace zn
