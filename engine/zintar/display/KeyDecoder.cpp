#include <zintar/display/KeyDecoder.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace zn {

namespace {

constexpr char ESC = 0x1b;
constexpr unsigned char CTRL_C = 0x03;
// A control sequence longer than this is not one the engine knows; it is dropped.
constexpr std::size_t LONGEST_SEQUENCE = 64;
// The kitty protocol's modifier bit for Ctrl (in the value minus one).
constexpr int KITTY_CTRL = 4;

// Kitty protocol key codes of keys that have no character.
constexpr int KITTY_PAUSE = 57362;
constexpr int KITTY_KEYPAD_0 = 57399;
constexpr int KITTY_KEYPAD_9 = 57408;
constexpr int KITTY_KEYPAD_DECIMAL = 57409;
constexpr int KITTY_KEYPAD_DIVIDE = 57410;
constexpr int KITTY_KEYPAD_MULTIPLY = 57411;
constexpr int KITTY_KEYPAD_SUBTRACT = 57412;
constexpr int KITTY_KEYPAD_ADD = 57413;
constexpr int KITTY_KEYPAD_ENTER = 57414;
constexpr int KITTY_KEYPAD_EQUAL = 57415;
constexpr int KITTY_KEYPAD_LEFT = 57417;
constexpr int KITTY_KEYPAD_RIGHT = 57418;
constexpr int KITTY_KEYPAD_UP = 57419;
constexpr int KITTY_KEYPAD_DOWN = 57420;
constexpr int KITTY_LEFT_SHIFT = 57441;
constexpr int KITTY_LEFT_CONTROL = 57442;
constexpr int KITTY_RIGHT_SHIFT = 57447;
constexpr int KITTY_RIGHT_CONTROL = 57448;

// The key a printable or control byte stands for; UNDEFINED_KEY when none.
int keyFromByte(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z')
    return A + (byte - 'a');
  if (byte >= 'A' && byte <= 'Z')
    return A + (byte - 'A');
  if (byte == '0')
    return NUM0;
  if (byte >= '1' && byte <= '9')
    return NUM1 + (byte - '1');
  switch (byte) {
  case ' ':
    return SPACE;
  case '\r':
  case '\n':
    return RETURN;
  case '\t':
    return TAB;
  case 0x7f:
  case 0x08:
    return BACKSPACE;
  case ESC:
    return ESCAPE;
  case '-':
    return MINUS;
  case '+':
    return PLUS;
  case '`':
  case '~':
    return TILDE;
  case '.':
    return PERIOD;
  case ',':
    return COMMA;
  case '/':
    return SLASH;
  case '=':
    return EQUAL;
  case '\\':
    return BACKSLASH;
  case '*':
    return MULTIPLY;
  case '\'':
    return QUOTE;
  case ';':
    return SEMICOLON;
  default:
    return UNDEFINED_KEY;
  }
}

int keyFromKittyCode(long code) {
  if (code >= 0 && code < 128)
    return keyFromByte(static_cast<unsigned char>(code));
  if (code >= KITTY_KEYPAD_0 && code <= KITTY_KEYPAD_9)
    return code == KITTY_KEYPAD_0 ? NUM0 : NUM1 + static_cast<int>(code - KITTY_KEYPAD_0 - 1);
  switch (code) {
  case KITTY_PAUSE:
    return PAUSE;
  case KITTY_KEYPAD_DECIMAL:
    return PERIOD;
  case KITTY_KEYPAD_DIVIDE:
    return SLASH;
  case KITTY_KEYPAD_MULTIPLY:
    return MULTIPLY;
  case KITTY_KEYPAD_SUBTRACT:
    return MINUS;
  case KITTY_KEYPAD_ADD:
    return PLUS;
  case KITTY_KEYPAD_ENTER:
    return RETURN;
  case KITTY_KEYPAD_EQUAL:
    return EQUAL;
  case KITTY_KEYPAD_LEFT:
    return LEFT_ARROW;
  case KITTY_KEYPAD_RIGHT:
    return RIGHT_ARROW;
  case KITTY_KEYPAD_UP:
    return UP_ARROW;
  case KITTY_KEYPAD_DOWN:
    return DOWN_ARROW;
  case KITTY_LEFT_SHIFT:
    return LEFT_SHIFT;
  case KITTY_RIGHT_SHIFT:
    return RIGHT_SHIFT;
  case KITTY_LEFT_CONTROL:
    return LEFT_CONTROL;
  case KITTY_RIGHT_CONTROL:
    return RIGHT_CONTROL;
  default:
    return UNDEFINED_KEY;
  }
}

// The key of a "number ~" sequence (F-keys); UNDEFINED_KEY for the others.
int keyFromTildeNumber(long number) {
  if (number >= 11 && number <= 15)
    return F1 + static_cast<int>(number - 11);
  if (number >= 17 && number <= 21)
    return F6 + static_cast<int>(number - 17);
  if (number == 23 || number == 24)
    return F11 + static_cast<int>(number - 23);
  return UNDEFINED_KEY;
}

// The key of a final byte that names it by itself (arrows, F1 to F4, Shift+Tab).
int keyFromFinal(char final_byte) {
  switch (final_byte) {
  case 'A':
    return UP_ARROW;
  case 'B':
    return DOWN_ARROW;
  case 'C':
    return RIGHT_ARROW;
  case 'D':
    return LEFT_ARROW;
  case 'P':
    return F1;
  case 'Q':
    return F2;
  case 'R':
    return F3;
  case 'S':
    return F4;
  case 'Z':
    return TAB;
  default:
    return UNDEFINED_KEY;
  }
}

std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos)
      return parts;
    start = at + 1;
  }
}

// The leading number of a field ("57447:0" gives 57447), or `fallback` when it has none.
long leadingNumber(const std::string &field, long fallback) {
  if (field.empty() || !std::isdigit(static_cast<unsigned char>(field[0])))
    return fallback;
  return std::strtol(field.c_str(), nullptr, 10);
}

// The phase a kitty "modifiers:event" field gives (press when it names none).
KeyPhase kittyPhase(const std::vector<std::string> &fields) {
  if (fields.size() < 2)
    return KeyPhase::PRESS;
  const std::size_t colon = fields[1].find(':');
  const long event = colon == std::string::npos ? 1 : leadingNumber(fields[1].substr(colon + 1), 1);
  if (event == 2)
    return KeyPhase::REPEAT;
  if (event == 3)
    return KeyPhase::RELEASE;
  return KeyPhase::PRESS;
}

// Whether a field list carries an event type, i.e. comes from the kitty protocol.
bool hasEventType(const std::vector<std::string> &fields) {
  return fields.size() >= 2 && fields[1].find(':') != std::string::npos;
}

int kittyModifiers(const std::vector<std::string> &fields) {
  return fields.size() < 2 ? 0 : static_cast<int>(leadingNumber(fields[1], 1)) - 1;
}

void setKey(TerminalInput &input, int key, KeyPhase phase) {
  input.type = key == UNDEFINED_KEY ? TerminalInputType::IGNORED : TerminalInputType::KEY;
  input.key = key;
  input.phase = phase;
}

// An SGR mouse report "<b;x;y" ending in M (press or motion) or m (release).
void decodeSgrMouse(const std::string &params, char final_byte, TerminalInput &input) {
  const std::vector<std::string> fields = split(params.substr(1), ';');
  input.type = TerminalInputType::IGNORED;
  if (fields.size() != 3)
    return;
  const long code = leadingNumber(fields[0], -1);
  const long x = leadingNumber(fields[1], 0);
  const long y = leadingNumber(fields[2], 0);
  // Wheel and extra buttons (64 and up) are not part of the engine.
  if (code < 0 || code >= 64 || x < 1 || y < 1)
    return;
  static const MouseButton BUTTONS[] = {LEFT, MIDDLE, RIGHT, UNDEFINED_MOUSE_BUTTON};
  input.type = TerminalInputType::MOUSE;
  input.button = BUTTONS[code & 3];
  input.column = static_cast<int>(x - 1);
  input.row = static_cast<int>(y - 1);
  if ((code & 32) != 0)
    input.mouse = MousePhase::MOTION;
  else
    input.mouse = final_byte == 'm' ? MousePhase::BUTTON_UP : MousePhase::BUTTON_DOWN;
}

// A kitty key report "code[:alternates];modifiers[:event];text".
void decodeKittyKey(const std::string &params, TerminalInput &input) {
  const std::vector<std::string> fields = split(params, ';');
  const long code = leadingNumber(fields[0], -1);
  const KeyPhase phase = kittyPhase(fields);
  if ((kittyModifiers(fields) & KITTY_CTRL) != 0) {
    // Ctrl+C ends the game and Ctrl+Z suspends it; other Ctrl chords mean nothing to
    // the engine.
    input.type = TerminalInputType::IGNORED;
    if (phase == KeyPhase::PRESS && code == 'c')
      input.type = TerminalInputType::INTERRUPT;
    else if (phase == KeyPhase::PRESS && code == 'z')
      input.type = TerminalInputType::SUSPEND;
    return;
  }
  setKey(input, keyFromKittyCode(code), phase);
}

void decodeCsiKey(const std::string &params, char final_byte, TerminalInput &input) {
  const std::vector<std::string> fields = split(params, ';');
  const KeyPhase phase = hasEventType(fields) ? kittyPhase(fields) : KeyPhase::TYPED;
  if (final_byte == '~') {
    const long number = leadingNumber(fields[0], -1);
    // xterm's modifyOtherKeys form: 27;modifiers;code~
    if (number == 27 && fields.size() == 3) {
      setKey(input, keyFromKittyCode(leadingNumber(fields[2], -1)), phase);
      return;
    }
    setKey(input, keyFromTildeNumber(number), phase);
    return;
  }
  // Arrows and F1..F4 carry no number or 1 before the modifiers; anything else ending
  // in such a letter (a cursor position report ends in R) is a reply, not a key.
  if (!fields[0].empty() && leadingNumber(fields[0], -1) != 1) {
    input.type = TerminalInputType::IGNORED;
    return;
  }
  setKey(input, keyFromFinal(final_byte), phase);
}

} // namespace

void KeyDecoder::feed(const char *bytes, std::size_t count) {
  buffer.append(bytes, count);
}

bool KeyDecoder::next(TerminalInput &input) {
  if (buffer.empty())
    return false;
  TerminalInput decoded;
  const std::size_t used = decodeFront(decoded);
  if (used == 0)
    return false;
  buffer.erase(0, used);
  input = decoded;
  return true;
}

bool KeyDecoder::hasPending() const {
  return !buffer.empty();
}

bool KeyDecoder::flushPending(TerminalInput &input) {
  const bool lone_escape = buffer.size() == 1 && buffer[0] == ESC;
  buffer.clear();
  if (!lone_escape)
    return false;
  input = TerminalInput();
  setKey(input, ESCAPE, KeyPhase::TYPED);
  return true;
}

std::size_t KeyDecoder::decodeFront(TerminalInput &input) const {
  const unsigned char first = static_cast<unsigned char>(buffer[0]);
  if (first == static_cast<unsigned char>(ESC))
    return decodeEscape(input);
  if (first == CTRL_C) {
    input.type = TerminalInputType::INTERRUPT;
    return 1;
  }
  // Bytes above 127 belong to typed text in UTF-8: no key of the table.
  setKey(input, first < 0x80 ? keyFromByte(first) : UNDEFINED_KEY, KeyPhase::TYPED);
  return 1;
}

std::size_t KeyDecoder::decodeEscape(TerminalInput &input) const {
  if (buffer.size() < 2)
    return 0;
  const char second = buffer[1];
  if (second == '[')
    return decodeCsi(2, input);
  if (second == 'O')
    return decodeSs3(input);
  if (second == ESC) {
    // An Escape key followed by another sequence.
    setKey(input, ESCAPE, KeyPhase::TYPED);
    return 1;
  }
  // Alt with a key: the key.
  setKey(input, keyFromByte(static_cast<unsigned char>(second)), KeyPhase::TYPED);
  return 2;
}

std::size_t KeyDecoder::decodeSs3(TerminalInput &input) const {
  if (buffer.size() < 3)
    return 0;
  const char final_byte = buffer[2];
  setKey(input, final_byte == 'M' ? RETURN : keyFromFinal(final_byte), KeyPhase::TYPED);
  return 3;
}

std::size_t KeyDecoder::decodeCsi(std::size_t start, TerminalInput &input) const {
  // The Linux console's F1..F5: ESC [ [ A .. E.
  if (buffer.size() > start && buffer[start] == '[') {
    if (buffer.size() < start + 2)
      return 0;
    const char letter = buffer[start + 1];
    setKey(input, letter >= 'A' && letter <= 'E' ? F1 + (letter - 'A') : UNDEFINED_KEY,
           KeyPhase::TYPED);
    return start + 2;
  }
  std::size_t at = start;
  while (at < buffer.size()) {
    const unsigned char byte = static_cast<unsigned char>(buffer[at]);
    if (byte >= 0x40 && byte <= 0x7e)
      break;
    if (byte < 0x20 || byte > 0x3f || at - start >= LONGEST_SEQUENCE) {
      // Not a control sequence after all: drop what came so far.
      input.type = TerminalInputType::IGNORED;
      return at;
    }
    at++;
  }
  if (at >= buffer.size())
    return 0;
  const std::string params = buffer.substr(start, at - start);
  const char final_byte = buffer[at];
  const std::size_t used = at + 1;
  input.type = TerminalInputType::IGNORED;
  if (!params.empty() && params[0] == '<') {
    if (final_byte == 'M' || final_byte == 'm')
      decodeSgrMouse(params, final_byte, input);
  } else if (!params.empty() && params[0] == '?') {
    if (final_byte == 'u')
      input.type = TerminalInputType::KITTY_REPLY;
  } else if (!params.empty() && (params[0] == '>' || params[0] == '=')) {
    // Other replies of the terminal.
  } else if (final_byte == 'u') {
    decodeKittyKey(params, input);
  } else {
    decodeCsiKey(params, final_byte, input);
  }
  return used;
}

int KeyDecoder::keyFromName(const std::string &name) {
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
    return keyFromByte(static_cast<unsigned char>(lower[0]));
  static const struct {
    const char *name;
    int key;
  } NAMED[] = {
      {"space", SPACE},         {"tab", TAB},     {"enter", RETURN},    {"escape", ESCAPE},
      {"backspace", BACKSPACE}, {"up", UP_ARROW}, {"down", DOWN_ARROW}, {"left", LEFT_ARROW},
      {"right", RIGHT_ARROW}};
  for (const auto &named : NAMED)
    if (lower == named.name)
      return named.key;
  if (lower.size() >= 2 && lower[0] == 'f') {
    const std::string digits = lower.substr(1);
    for (char c : digits)
      if (!std::isdigit(static_cast<unsigned char>(c)))
        return UNDEFINED_KEY;
    const long number = std::strtol(digits.c_str(), nullptr, 10);
    if (number >= 1 && number <= 12)
      return F1 + static_cast<int>(number - 1);
  }
  return UNDEFINED_KEY;
}

} // namespace zn
