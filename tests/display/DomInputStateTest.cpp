// A web page's DOM events as the engine's input: the key names of KeyboardEvent.code,
// held keys through repeats, two keys of one name and lost focus, and the pointer in cells.

#include <zintar/display/DomInputState.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zn::DomEvent;
using zn::DomInputState;
using zn::InputKind;
using zn::InputReport;

// Builds a key event. The repeat flag marks the browser's auto-repeat keydowns, which the state
// must drop.
DomEvent keyEvent(DomEvent::Type type, const std::string &code, bool repeat = false) {
  DomEvent event;
  event.type = type;
  event.code = code;
  event.repeat = repeat;
  return event;
}

// Builds a mouse event. x and y are pixels that take divides by the cell size given to the
// constructor, and button uses the DOM numbering, so 0 is the left button.
DomEvent mouseEvent(DomEvent::Type type, float x, float y, int button = 0) {
  DomEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

// Gathers the reports of one event in a fresh vector, so each check sees only what that single
// event produced.
std::vector<InputReport> take(DomInputState &state, const DomEvent &event) {
  std::vector<InputReport> reports;
  state.take(event, reports);
  return reports;
}

// An ASSERT in a void helper leaves only the helper when it fails. The size check keeps reports[0]
// from being read on an empty vector.
void expectKeyReport(const std::vector<InputReport> &reports, InputKind kind, int key) {
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, kind);
  EXPECT_EQ(reports[0].key, key);
}

// Maps each DOM code to the engine key it must give. Codes may share a key, as Enter and
// NumpadEnter both give RETURN. Lowercase, truncated, overlong or unknown codes must give
// UNDEFINED_KEY.
TEST(DomInputState, KeyNamesOfTheDomCodes) {
  const struct {
    const char *code;
    int key;
  } cases[] = {
      {"KeyA", zn::A},
      {"KeyP", zn::P},
      {"KeyZ", zn::Z},
      {"Digit0", zn::NUM0},
      {"Digit9", zn::NUM9},
      {"ArrowLeft", zn::LEFT_ARROW},
      {"ArrowDown", zn::DOWN_ARROW},
      {"Space", zn::SPACE},
      {"Enter", zn::RETURN},
      {"NumpadEnter", zn::RETURN},
      {"Escape", zn::ESCAPE},
      {"Minus", zn::MINUS},
      {"NumpadSubtract", zn::MINUS},
      {"NumpadAdd", zn::PLUS},
      {"Equal", zn::EQUAL},
      {"Backquote", zn::TILDE},
      {"NumpadMultiply", zn::MULTIPLY},
      {"ShiftRight", zn::RIGHT_SHIFT},
      {"ControlLeft", zn::LEFT_CONTROL},
      {"F1", zn::F1},
      {"F11", zn::F11},
      {"F12", zn::F12},
      {"Backspace", zn::BACKSPACE},
      // Not the engine's: no key.
      {"keya", zn::UNDEFINED_KEY},
      {"Key", zn::UNDEFINED_KEY},
      {"KeyAB", zn::UNDEFINED_KEY},
      {"Key1", zn::UNDEFINED_KEY},
      {"F13", zn::UNDEFINED_KEY},
      {"IntlBackslash", zn::UNDEFINED_KEY},
      {"AltLeft", zn::UNDEFINED_KEY},
      {"", zn::UNDEFINED_KEY},
  };
  // Streaming the code names the failing row.
  for (const auto &c : cases)
    EXPECT_EQ(DomInputState::keyFromDomCode(c.code), c.key) << c.code;
}

// Every key of the engine's table can be pressed in a page.
TEST(DomInputState, EveryEngineKeyHasADomCode) {
  // One code for each engine key that is not a letter, digit or function key. The loops below add
  // those.
  std::vector<std::string> codes = {
      "Space",       "Enter",        "Escape",         "Tab",        "ArrowLeft",
      "ArrowRight",  "ArrowUp",      "ArrowDown",      "Pause",      "Minus",
      "NumpadAdd",   "Backquote",    "Period",         "Comma",      "Slash",
      "Equal",       "Backslash",    "NumpadMultiply", "Quote",      "Semicolon",
      "ControlLeft", "ControlRight", "ShiftLeft",      "ShiftRight", "Backspace"};
  // Builds KeyA to KeyZ by char arithmetic on the contiguous letters 'A' to 'Z'.
  for (char letter = 'A'; letter <= 'Z'; letter++)
    codes.push_back(std::string("Key") + letter);
  for (int n = 0; n <= 9; n++)
    codes.push_back("Digit" + std::to_string(n));
  for (int n = 1; n <= 12; n++)
    codes.push_back("F" + std::to_string(n));
  // Holds one flag per key from 0 to BACKSPACE. The test thus expects the engine keys to be
  // numbered without gaps, with BACKSPACE highest.
  std::vector<bool> named(zn::BACKSPACE + 1, false);
  for (const std::string &code : codes) {
    const int key = DomInputState::keyFromDomCode(code);
    // Stops the test before a key outside 0..BACKSPACE could index past named.
    ASSERT_GE(key, 0) << code;
    ASSERT_LE(key, zn::BACKSPACE) << code;
    named[static_cast<std::size_t>(key)] = true;
  }
  // Each unset flag reports its key by number, so a key that no code reaches is named in the
  // failure.
  for (int key = 0; key <= zn::BACKSPACE; key++)
    EXPECT_TRUE(named[static_cast<std::size_t>(key)]) << "engine key " << key;
}

TEST(DomInputState, AKeyIsHeldFromKeydownToKeyupAndItsRepeatsAreDropped) {
  // 12 and 25 are the cell width and height in pixels, as the pointer test's numbers show.
  DomInputState state(12, 25);
  expectKeyReport(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "KeyD")), InputKind::KEY_PRESS,
                  zn::D);
  EXPECT_TRUE(state.isKeyDown(zn::D));
  EXPECT_FALSE(state.isKeyDown(zn::A));
  // The browser's repeats, and a second keydown without its keyup, add nothing.
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "KeyD", true)).empty());
  // A second keydown without the repeat flag is also dropped. The state tracks held keys itself
  // instead of relying on event.repeat.
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "KeyD")).empty());
  EXPECT_TRUE(state.isKeyDown(zn::D));
  expectKeyReport(take(state, keyEvent(DomEvent::Type::KEY_UP, "KeyD")), InputKind::KEY_RELEASE,
                  zn::D);
  EXPECT_FALSE(state.isKeyDown(zn::D));
  // A keyup whose keydown went elsewhere, and keys the engine has no name for.
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_UP, "KeyD")).empty());
  // AltLeft maps to no engine key, so its keydown and keyup both report nothing.
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "AltLeft")).empty());
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_UP, "AltLeft")).empty());
}

// The main row's minus and the keypad's are one engine key: it is pressed by the first
// and released with the last.
TEST(DomInputState, TwoKeysOfOneNameMakeOnePressAndOneRelease) {
  DomInputState state(12, 25);
  expectKeyReport(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "Minus")), InputKind::KEY_PRESS,
                  zn::MINUS);
  // RETURN-style sharing applies here. MINUS is already down from the main row, so the keypad's
  // keydown adds no press. The following keyup of Minus keeps MINUS held while NumpadSubtract is
  // still down.
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "NumpadSubtract")).empty());
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_UP, "Minus")).empty());
  EXPECT_TRUE(state.isKeyDown(zn::MINUS));
  expectKeyReport(take(state, keyEvent(DomEvent::Type::KEY_UP, "NumpadSubtract")),
                  InputKind::KEY_RELEASE, zn::MINUS);
  EXPECT_FALSE(state.isKeyDown(zn::MINUS));
}

// Keyups after the page lost the focus never arrive: losing it releases everything.
TEST(DomInputState, LosingTheFocusReleasesEveryHeldKeyAndButtonOnce) {
  DomInputState state(12, 25);
  take(state, keyEvent(DomEvent::Type::KEY_DOWN, "KeyD"));
  take(state, keyEvent(DomEvent::Type::KEY_DOWN, "Enter"));
  take(state, keyEvent(DomEvent::Type::KEY_DOWN, "NumpadEnter"));
  take(state, mouseEvent(DomEvent::Type::MOUSE_DOWN, 5, 5, 0));
  ASSERT_TRUE(state.isButtonDown(zn::LEFT));

  // The default-constructed event is what these tests send as the loss of focus. Enter and
  // NumpadEnter share RETURN and give one release, and the held left button is cleared without a
  // report. That leaves two reports: D and RETURN.
  const std::vector<InputReport> released = take(state, DomEvent{});
  ASSERT_EQ(released.size(), 2u);
  // The test fixes no order for the releases, so each key is found by search.
  std::vector<int> keys;
  for (const InputReport &report : released) {
    EXPECT_EQ(report.kind, InputKind::KEY_RELEASE);
    keys.push_back(report.key);
  }
  EXPECT_NE(std::find(keys.begin(), keys.end(), zn::D), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), zn::RETURN), keys.end());
  EXPECT_FALSE(state.isKeyDown(zn::D));
  EXPECT_FALSE(state.isKeyDown(zn::RETURN));
  EXPECT_FALSE(state.isButtonDown(zn::LEFT));
  // Nothing is left to release, and the late keyup is dropped.
  EXPECT_TRUE(take(state, DomEvent{}).empty());
  EXPECT_TRUE(take(state, keyEvent(DomEvent::Type::KEY_UP, "KeyD")).empty());
  // Pressed again after the focus came back: a press as usual.
  expectKeyReport(take(state, keyEvent(DomEvent::Type::KEY_DOWN, "KeyD")), InputKind::KEY_PRESS,
                  zn::D);
}

TEST(DomInputState, ThePointerInCellsAndTheButtonsOfTheDom) {
  DomInputState state(12, 25);
  // (30, 60) pixels divided by cells of (12, 25) gives (2.5, 2.4).
  std::vector<InputReport> moved = take(state, mouseEvent(DomEvent::Type::MOUSE_MOVE, 30, 60));
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].kind, InputKind::MOUSE_MOVE);
  EXPECT_FLOAT_EQ(moved[0].position.getX(), 2.5f);
  EXPECT_FLOAT_EQ(moved[0].position.getY(), 2.4f);
  // The state keeps the last pointer position after the event.
  EXPECT_FLOAT_EQ(state.pointerPosition().getX(), 2.5f);

  // DOM buttons are 0 left, 1 middle, 2 right.
  const struct {
    int dom_button;
    zn::MouseButton button;
  } buttons[] = {{0, zn::LEFT}, {1, zn::MIDDLE}, {2, zn::RIGHT}};
  // (120, 250) divided by (12, 25) lands each click on cell (10, 10). The mouse up clears the held
  // flag but makes no report.
  for (const auto &b : buttons) {
    std::vector<InputReport> clicked =
        take(state, mouseEvent(DomEvent::Type::MOUSE_DOWN, 120, 250, b.dom_button));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].kind, InputKind::MOUSE_CLICK);
    EXPECT_EQ(clicked[0].button, b.button);
    EXPECT_FLOAT_EQ(clicked[0].position.getX(), 10.0f);
    EXPECT_FLOAT_EQ(clicked[0].position.getY(), 10.0f);
    EXPECT_TRUE(state.isButtonDown(b.button));
    EXPECT_TRUE(take(state, mouseEvent(DomEvent::Type::MOUSE_UP, 0, 0, b.dom_button)).empty());
    EXPECT_FALSE(state.isButtonDown(b.button));
  }
  // A fourth button clicks with no engine button and holds nothing.
  std::vector<InputReport> other = take(state, mouseEvent(DomEvent::Type::MOUSE_DOWN, 0, 0, 3));
  // DOM button 3 still gives exactly one click report, with UNDEFINED_MOUSE_BUTTON.
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].button, zn::UNDEFINED_MOUSE_BUTTON);
  // The unknown button holds neither LEFT nor the undefined button.
  EXPECT_FALSE(state.isButtonDown(zn::LEFT));
  EXPECT_FALSE(state.isButtonDown(zn::UNDEFINED_MOUSE_BUTTON));
}

TEST(DomInputState, ACellSizeOfNothingCountsAsOnePixel) {
  // A width of 0 and a height of -3 each count as one pixel, so pixels pass through unchanged: (7,
  // 9) stays (7, 9).
  DomInputState state(0, -3);
  take(state, mouseEvent(DomEvent::Type::MOUSE_MOVE, 7, 9));
  EXPECT_FLOAT_EQ(state.pointerPosition().getX(), 7.0f);
  EXPECT_FLOAT_EQ(state.pointerPosition().getY(), 9.0f);
}

} // namespace
