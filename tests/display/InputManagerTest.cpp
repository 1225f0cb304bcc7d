/*
 * Checks the input side of the display layer: default keyboard and mouse events, fixed enumeration
 * values, the SFML key-code table, and when InputManager may start and deliver input. Start-up
 * needs a started DisplayManager unless headless:true is set. A missing window makes the manager
 * warn, except under the memory backend, which logs that it has no window instead. Tests search
 * the log file set up by startLog, startDisplay or useTempLogAndConfig for these messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include "support/XInput.h"
#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/InputManager.h>
#include <zintar/display/WindowInputSource.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// Counts the input events it receives.
class Counter : public Object {
public:
  // Registering for both input event types lets the input manager deliver to this object, and
  // every event of either kind adds one to count.
  Counter() {
    registerInterest(KEYBOARD_EVENT);
    registerInterest(MOUSE_EVENT);
  }
  int eventHandler(const Event *) override {
    count++;
    return 1;
  }
  int count = 0;
};

// Points ZINTAR_LOG at a new temporary file and starts the log with flushing on, so the file can
// be read while the log is still open. Returns that file's path.
std::string startLog() {
  const std::string log_path = zn_test::makeTempDir() + "/test.log";
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  LogManager::getInstance().startUp();
  LogManager::getInstance().setFlush(true);
  return log_path;
}

TEST(InputEvents, NewEventsAreUndefined) {
  EventKeyboard keyboard;
  EXPECT_EQ(KEYBOARD_EVENT, keyboard.getType());
  // The event type compares equal to the string zn-keyboard, so KEYBOARD_EVENT is that name.
  EXPECT_EQ("zn-keyboard", keyboard.getType());
  EXPECT_EQ(UNDEFINED_KEY, keyboard.getKey());
  EXPECT_EQ(UNDEFINED_KEYBOARD_ACTION, keyboard.getKeyboardAction());

  EventMouse mouse;
  EXPECT_EQ("zn-mouse", mouse.getType());
  EXPECT_EQ(UNDEFINED_MOUSE_ACTION, mouse.getMouseAction());
  EXPECT_EQ(UNDEFINED_MOUSE_BUTTON, mouse.getMouseButton());
  // A new mouse event has no action or button and sits at (0, 0).
  EXPECT_EQ(Vector(0, 0), mouse.getMousePosition());
}

TEST(InputEvents, EnumerationValues) {
  // The values are pinned: A to Z run 36 to 61, NUM1 to NUM9 run 62 to 70, and NUM0 follows at 71.
  // KEY_DOWN, MOVED and MIDDLE belong to different enumerations and each hold 2.
  EXPECT_EQ(-1, UNDEFINED_KEY);
  EXPECT_EQ(23, RIGHT_SHIFT);
  EXPECT_EQ(24, F1);
  EXPECT_EQ(35, F12);
  EXPECT_EQ(36, A);
  EXPECT_EQ(61, Z);
  EXPECT_EQ(62, NUM1);
  EXPECT_EQ(70, NUM9);
  EXPECT_EQ(71, NUM0);
  EXPECT_EQ(72, BACKSPACE);
  EXPECT_EQ(2, KEY_DOWN);
  EXPECT_EQ(2, MOVED);
  EXPECT_EQ(2, MIDDLE);
}

// SFML key code -> engine key, for every code SFML 2.5 has.
TEST(InputKeyTable, EverySFMLCodeMapsAsTheTableSays) {
  const struct {
    int first_code, last_code, first_key;
  } listed[] = {
      {0, 25, A},       // A .. Z
      {26, 26, NUM0},   // Num0
      {27, 35, NUM1},   // Num1 .. Num9
      {36, 36, ESCAPE}, // Escape
      {37, 37, LEFT_CONTROL},
      {38, 38, LEFT_SHIFT},
      {41, 41, RIGHT_CONTROL},
      {42, 42, RIGHT_SHIFT},
      {48, 48, SEMICOLON},
      {49, 49, COMMA},
      {50, 50, PERIOD},
      {51, 51, QUOTE},
      {52, 52, SLASH},
      {53, 53, BACKSLASH},
      {54, 54, TILDE},
      {55, 55, EQUAL},
      {57, 57, SPACE},
      {58, 58, RETURN},
      {59, 59, BACKSPACE},
      {60, 60, TAB},
      {67, 67, PLUS},
      {68, 68, MINUS},
      {69, 69, MULTIPLY},
      {71, 71, LEFT_ARROW},
      {72, 72, RIGHT_ARROW},
      {73, 73, UP_ARROW},
      {74, 74, DOWN_ARROW},
      {85, 96, F1}, // F1 .. F12
      {100, 100, PAUSE},
  };
  for (int code = -1; code <= 100; code++) {
    // A code outside every listed range maps to code + 97, so -1 gives 96 and the unlisted 39
    // gives 136. A listed range maps in step: code 30 gives NUM1 + 3, and code 96 gives F1 + 11 =
    // 35, which is F12.
    int expected = code + 97; // not in the table
    for (const auto &range : listed)
      if (code >= range.first_code && code <= range.last_code)
        expected = range.first_key + (code - range.first_code);
    EXPECT_EQ(expected, InputManager::keyFromSFML(code)) << "SFML code " << code;
  }
}

TEST(InputKeyTable, ToEventKeyboardLeavesTheActionUnset) {
  sf::Event::KeyEvent key_event = {};
  key_event.code = sf::Keyboard::Backspace;
  // toEventKeyboard fills in only the key, so the caller must still set the action.
  const EventKeyboard keyboard = toEventKeyboard(key_event);
  EXPECT_EQ(BACKSPACE, keyboard.getKey());
  EXPECT_EQ(UNDEFINED_KEYBOARD_ACTION, keyboard.getKeyboardAction());
}

TEST(InputManagerBasics, DispatchesKeyboardAndMouseOnly) {
  InputManager &input = InputManager::getInstance();
  EXPECT_EQ("InputManager", input.getType());
  // Only the keyboard and mouse types are accepted; step, view and the empty type are not.
  EXPECT_TRUE(input.isValid("zn-keyboard"));
  EXPECT_TRUE(input.isValid("zn-mouse"));
  EXPECT_FALSE(input.isValid("zn-step"));
  EXPECT_FALSE(input.isValid("zn-view"));
  EXPECT_FALSE(input.isValid(""));
}

TEST(InputManagerBasics, StartUpNeedsTheDisplayManager) {
  const std::string log_path = startLog();
  // Without a started DisplayManager the start fails with -1 and logs why, and the manager stays
  // stopped.
  EXPECT_EQ(-1, InputManager::getInstance().startUp());
  EXPECT_FALSE(InputManager::getInstance().isStarted());
  EXPECT_NE(std::string::npos,
            zn_test::readFile(log_path).find(
                "InputManager::startUp(): Error starting InputManager. DisplayManager must be "
                "started first."));
}

TEST(InputManagerBasics, HeadlessStartsWithoutDisplayAndDeliversNothing) {
  const std::string log_path = startLog();
  // With headless:true the start succeeds without DisplayManager, and getInput delivers nothing to
  // a listening object.
  Config::getInstance().loadConfig("headless:true,");
  ASSERT_FALSE(DisplayManager::getInstance().isStarted());
  EXPECT_EQ(0, InputManager::getInstance().startUp());
  EXPECT_TRUE(InputManager::getInstance().isStarted());
  WorldManager::getInstance().startUp();
  Counter *p_counter = new Counter;
  InputManager::getInstance().getInput();
  EXPECT_EQ(0, p_counter->count);
  // No complaint about a missing window either.
  EXPECT_EQ(std::string::npos, zn_test::readFile(log_path).find("null window"));
  WorldManager::getInstance().shutDown();
}

TEST(InputManagerBasics, SecondStartUpSaysAlreadyStarted) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  zn_test::XInput x_connection; // waits for a resetting X server and keeps it up
  std::string log_path;
  ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_pixels:320,window_vertical_pixels:240,",
                                     &log_path));
  EXPECT_EQ(0, InputManager::getInstance().startUp());
  // A second start still returns 0 and only logs that the manager is already started.
  EXPECT_EQ(0, InputManager::getInstance().startUp());
  EXPECT_NE(std::string::npos,
            zn_test::readFile(log_path).find("InputManager::startUp(): Already started."));
  InputManager::getInstance().shutDown();
  EXPECT_FALSE(InputManager::getInstance().isStarted());
  DisplayManager::getInstance().shutDown();
}

TEST(InputManagerBasics, HeadlessDisplayWithoutWindowWarnsAndGetInputReportsIt) {
  // The display manager is started headless, the input manager is not told so:
  // it has no window to work with.
  const std::string log_path = startLog();
  // Headless is switched back off after the display starts, so the input manager expects a window.
  // It logs both the start-up warning and the getInput error.
  Config::getInstance().loadConfig("headless:true,");
  ASSERT_EQ(0, DisplayManager::getInstance().startUp());
  Config::getInstance().loadConfig("headless:false,");
  EXPECT_EQ(0, InputManager::getInstance().startUp());
  InputManager::getInstance().getInput();
  const std::string log = zn_test::readFile(log_path);
  EXPECT_NE(std::string::npos,
            log.find("InputManager::startUp(): Warning - DisplayManager unexpectedly returned "
                     "null window! Cannot disable keyboard repeat."));
  EXPECT_NE(std::string::npos,
            log.find("InputManager::getInput(): DisplayManager unexpectedly returned null "
                     "window!"));
}

// The memory backend has no window by design: a whole engine start says nothing about a
// missing window, and no key or button is down, before or after a frame's input.
TEST(InputManagerBasics, MemoryBackendStartsQuietlyWithNothingDown) {
  const std::string dir = zn_test::useTempLogAndConfig();
  // The engine reads this config file from the temporary folder: the memory backend, and a run
  // that ends after three frames.
  zn_test::writeFile(dir + "/zn-config.txt", "display_backend:memory,max_frames:3,");
  LogManager::getInstance().setLogLevel(2);
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  InputManager &input = InputManager::getInstance();
  EXPECT_TRUE(input.isStarted());
  const auto expectNothingDown = [&input](const char *when) {
    // Key values are checked from UNDEFINED_KEY (-1) through BACKSPACE (72).
    for (int key = UNDEFINED_KEY; key <= BACKSPACE; key++)
      EXPECT_FALSE(input.isKeyDown(static_cast<Key>(key))) << when << ", key " << key;
    for (MouseButton button : {LEFT, RIGHT, MIDDLE})
      EXPECT_FALSE(input.isMouseButtonDown(button)) << when << ", button " << button;
  };
  expectNothingDown("at start");
  GameManager::getInstance().run();
  expectNothingDown("after three frames");
  GameManager::getInstance().shutDown();
  const std::string log = zn_test::readFile(dir + "/test.log");
  // The memory backend states in the log that it has no window, and nothing mentions a null
  // window.
  EXPECT_NE(std::string::npos, log.find("No window in the memory backend")) << log;
  EXPECT_EQ(std::string::npos, log.find("null window")) << log;
}

TEST(InputManagerBasics, GetInputBeforeStartUpIsRefused) {
  const std::string log_path = startLog();
  // getInput on a manager that has not started logs a refusal.
  InputManager::getInstance().getInput();
  EXPECT_NE(std::string::npos, zn_test::readFile(log_path).find("InputManager not started!"));
}

} // namespace
