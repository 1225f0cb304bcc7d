/*
 * Tests the input manager against a real X window. The XInput helper presses keys, moves the
 * pointer and clicks into a focused window of 80 x 24 cells. One call to frame() stands for a
 * frame of the game loop: it swaps the display buffers, then asks the input manager for input. An
 * InputRecorder object collects the keyboard and mouse events sent to it, and each test compares
 * them frame by frame. The cases cover pressed, held and released keys, clicked and pressed
 * buttons, pointer positions in cells, event order, closing the window and inactive objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
#include <zintar/display/WindowRenderer.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// Cells are 1024 / 80 = 12.8 pixels wide and 768 / 24 = 32 pixels high, so pointer pixel (64, 40)
// becomes cell position (5, 1.25); the mouse tests rely on these sizes.
const char *const WINDOW_CONFIG = "window_horizontal_pixels:1024,window_vertical_pixels:768,"
                                  "window_horizontal_chars:80,window_vertical_chars:24,";

// One keyboard or mouse event as an object received it.
struct Got {
  std::string type;
  int code;   // key, or mouse button
  int action; // keyboard or mouse action
  Vector pos; // mouse events only

  // pos is left out, so whole event lists compare by type, code and action; tests that care where
  // the pointer was check pos on their own.
  bool operator==(const Got &other) const {
    return type == other.type && code == other.code && action == other.action;
  }
};

// Lets gtest print Got values in failure messages; the position is not printed.
std::ostream &operator<<(std::ostream &out, const Got &got) {
  return out << got.type << "(" << got.code << ", " << got.action << ")";
}

Got key(int code, KeyboardAction action) {
  return {KEYBOARD_EVENT, code, action, Vector()};
}
Got mouse(MouseButton button, MouseAction action) {
  return {MOUSE_EVENT, button, action, Vector()};
}

// Records the keyboard and mouse events it receives.
class InputRecorder : public Object {
public:
  InputRecorder() {
    registerInterest(KEYBOARD_EVENT);
    registerInterest(MOUSE_EVENT);
  }

  // Only keyboard and mouse events are recorded and answered with 1; any other event returns 0 and
  // is not kept.
  int eventHandler(const Event *p_e) override {
    if (const auto *p_key = dynamic_cast<const EventKeyboard *>(p_e)) {
      got.push_back(key(p_key->getKey(), p_key->getKeyboardAction()));
      return 1;
    }
    if (const auto *p_mouse = dynamic_cast<const EventMouse *>(p_e)) {
      got.push_back({MOUSE_EVENT, p_mouse->getMouseButton(), p_mouse->getMouseAction(),
                     p_mouse->getMousePosition()});
      return 1;
    }
    return 0;
  }

  // What arrived since the last call, optionally without pointer moves.
  std::vector<Got> take(bool keep_moves = false) {
    std::vector<Got> result;
    // Unless keep_moves is set, MOVED mouse events are left out, so the expected lists name keys
    // and buttons only.
    for (const Got &g : got)
      if (keep_moves || !(g.type == MOUSE_EVENT && g.action == MOVED))
        result.push_back(g);
    // Clearing means each call returns only what arrived after the previous call.
    got.clear();
    return result;
  }

  // Public, so a test can look at an object's events without draining them, as the inactive-object
  // test does.
  std::vector<Got> got;
};

// A real window of 80 x 24 cells in 1024 x 768 pixels with the input manager
// started, focused and driven one frame at a time.
class SerialInput : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    // The display starts first with WINDOW_CONFIG, and the checks below need its window to exist.
    ASSERT_EQ(0, zn_test::startDisplay(WINDOW_CONFIG, &log_path));
    ASSERT_NE(nullptr, DisplayManager::getInstance().getWindow());
    ASSERT_EQ(0, InputManager::getInstance().startUp());
    ASSERT_EQ(0, WorldManager::getInstance().startUp());
    ASSERT_TRUE(x.isOpen());
    // Focus must succeed so that keys and buttons sent through XInput reach this window.
    ASSERT_TRUE(x.focus(*DisplayManager::getInstance().getWindow()));
    frame(); // takes the window's own start-up events (focus, pointer entering)
    // Created after the first frame, so the recorder starts with no events.
    p_recorder = new InputRecorder;
  }

  void TearDown() override {
    // Managers shut down in the reverse of the start-up order.
    WorldManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
  }

  // One frame of the game loop's input handling.
  void frame() {
    DisplayManager::getInstance().swapBuffers();
    InputManager::getInstance().getInput();
  }

  // Runs one frame and returns what the recorder received during it.
  std::vector<Got> frameEvents(bool keep_moves = false) {
    frame();
    return p_recorder->take(keep_moves);
  }

  std::string log_path;
  zn_test::XInput x;
  InputRecorder *p_recorder = nullptr;
};

using Events = std::vector<Got>;

TEST_F(SerialInput, HoldingDForThreeFramesGivesPressedHeldAndReleased) {
  ASSERT_TRUE(x.keyDown("d"));
  // In the frame after the key goes down, a press comes first and then a held event, because the
  // key is still down when it is polled.
  EXPECT_EQ(Events({key(D, KEY_PRESSED), key(D, KEY_DOWN)}), frameEvents());
  EXPECT_EQ(Events({key(D, KEY_DOWN)}), frameEvents());
  EXPECT_EQ(Events({key(D, KEY_DOWN)}), frameEvents());
  ASSERT_TRUE(x.keyUp("d"));
  EXPECT_EQ(Events({key(D, KEY_RELEASED)}), frameEvents());
  // After the release frame nothing more arrives for D.
  EXPECT_EQ(Events(), frameEvents());
}

TEST_F(SerialInput, KeyPressedAndReleasedBetweenFramesIsNeverHeld) {
  ASSERT_TRUE(x.tap("w"));
  // The key is already up when the frame polls, so no KEY_DOWN appears between the press and the
  // release.
  EXPECT_EQ(Events({key(W, KEY_PRESSED), key(W, KEY_RELEASED)}), frameEvents());
}

// Keys that are polled while held: pressed + held in the first frame, released later.
TEST_F(SerialInput, ListedKeysMapToTheirValuesAndArePolled) {
  const struct {
    const char *keysym;
    int expected;
  } cases[] = {
      {"BackSpace", BACKSPACE},
      {"0", NUM0},
      {"1", NUM1},
      {"9", NUM9},
      {"a", A},
      {"z", Z},
      {"space", SPACE},
      {"Return", RETURN},
      {"Escape", ESCAPE},
      {"Tab", TAB},
      {"Left", LEFT_ARROW},
      {"Up", UP_ARROW},
      {"Pause", PAUSE},
      {"KP_Subtract", MINUS},
      {"KP_Add", PLUS},
      {"KP_Multiply", MULTIPLY},
      {"grave", TILDE},
      {"period", PERIOD},
      {"comma", COMMA},
      {"slash", SLASH},
      {"equal", EQUAL},
      {"backslash", BACKSLASH},
      {"apostrophe", QUOTE},
      {"semicolon", SEMICOLON},
      {"Control_L", LEFT_CONTROL},
      {"Control_R", RIGHT_CONTROL},
      {"Shift_L", LEFT_SHIFT},
      {"Shift_R", RIGHT_SHIFT},
      {"F1", F1},
      {"F10", F10},
  };
  // Each key goes through one full press, hold and release cycle, so the keys do not overlap;
  // SCOPED_TRACE names the keysym in any failure.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keysym);
    ASSERT_TRUE(x.keyDown(c.keysym));
    EXPECT_EQ(Events({key(c.expected, KEY_PRESSED), key(c.expected, KEY_DOWN)}), frameEvents());
    EXPECT_EQ(Events({key(c.expected, KEY_DOWN)}), frameEvents());
    ASSERT_TRUE(x.keyUp(c.keysym));
    EXPECT_EQ(Events({key(c.expected, KEY_RELEASED)}), frameEvents());
  }
}

// F11, F12 and keys outside the table give pressed and released events only.
TEST_F(SerialInput, UnpolledKeysGivePressAndReleaseButNoHeldEvents) {
  const struct {
    const char *keysym;
    int expected;
  } cases[] = {
      {"F11", F11},
      {"F12", F12},
      {"Home", 64 + 97},        // SFML Home
      {"minus", 56 + 97},       // SFML Hyphen
      {"bracketleft", 46 + 97}, // SFML LBracket
      {"Delete", 66 + 97},      // SFML Delete
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keysym);
    ASSERT_TRUE(x.keyDown(c.keysym));
    EXPECT_EQ(Events({key(c.expected, KEY_PRESSED)}), frameEvents());
    // The key is still down here, but it is not polled, so this frame is empty.
    EXPECT_EQ(Events(), frameEvents());
    ASSERT_TRUE(x.keyUp(c.keysym));
    EXPECT_EQ(Events({key(c.expected, KEY_RELEASED)}), frameEvents());
  }
}

TEST_F(SerialInput, HeldKeyIsNotRepeatedWhileRunning) {
  // The repeat delay of 20 ms sets the 200 ms hold below, which is ten times that delay.
  ASSERT_TRUE(x.setAutoRepeat(20, 10));
  // The key is held for at least 200 ms (ten times the repeat delay) and at least eight
  // frames: on a busy machine 200 ms may hold fewer frames than that.
  const auto holdForFrames = [&](int frames) {
    Events events;
    ASSERT_TRUE(x.keyDown("d"));
    const auto start = std::chrono::steady_clock::now();
    const auto held = [&](int ms) {
      return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms);
    };
    int polled = 0;
    // Runs until both minimums are met, but stops after 10 s whatever the frame count.
    while ((polled < frames || !held(200)) && !held(10000)) {
      for (const Got &g : frameEvents())
        events.push_back(g);
      polled++;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(x.keyUp("d"));
    for (const Got &g : frameEvents())
      events.push_back(g);
    // However often the window repeats the key, the recorder sees one press and one release, and
    // the held state shows up as KEY_DOWN events.
    EXPECT_EQ(1, std::count(events.begin(), events.end(), key(D, KEY_PRESSED)));
    EXPECT_EQ(1, std::count(events.begin(), events.end(), key(D, KEY_RELEASED)));
    EXPECT_GT(std::count(events.begin(), events.end(), key(D, KEY_DOWN)), 5);
  };
  holdForFrames(8);

  // Once the input manager has stopped, the window repeats the held key again: more than
  // one press within 200 ms, or within 10 s on a machine too busy to poll that often.
  InputManager::getInstance().shutDown();
  sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  ASSERT_TRUE(x.keyDown("d"));
  int presses = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] { return std::chrono::steady_clock::now() - start; };
  while (since() < std::chrono::milliseconds(200) ||
         (presses <= 1 && since() < std::chrono::seconds(10))) {
    sf::Event event;
    // Reads the window directly, because the input manager is shut down, and counts only
    // KeyPressed for D.
    while (p_window->pollEvent(event))
      if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::D)
        presses++;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(x.keyUp("d"));
  EXPECT_GT(presses, 1);
}

TEST_F(SerialInput, HeldKeysArePolledInTableOrder) {
  ASSERT_TRUE(x.keyDown("d"));
  ASSERT_TRUE(x.keyDown("space"));
  ASSERT_TRUE(x.keyDown("Up"));
  // The first frame's presses and held events are thrown away, so the next frame shows only the
  // held events.
  frame();
  p_recorder->take();
  // Up before Space before the letters, whatever order they went down in.
  EXPECT_EQ(Events({key(UP_ARROW, KEY_DOWN), key(SPACE, KEY_DOWN), key(D, KEY_DOWN)}),
            frameEvents());
  // The keys are released without another frame; their release events are not checked.
  ASSERT_TRUE(x.keyUp("d"));
  ASSERT_TRUE(x.keyUp("space"));
  ASSERT_TRUE(x.keyUp("Up"));
}

TEST_F(SerialInput, LeftClickArrivesAtCellPositionAsClickedThenPressed) {
  ASSERT_TRUE(x.movePointer(64, 40));
  frame();
  // Drains the moves caused by placing the pointer, so the click frame starts empty.
  p_recorder->take(true);
  ASSERT_TRUE(x.buttonDown(1));
  const Events events = frameEvents();
  // Both events come at the pointer's cell, (64 / 12.8, 40 / 32) = (5, 1.25).
  ASSERT_EQ(Events({mouse(LEFT, CLICKED), mouse(LEFT, PRESSED)}), events);
  for (const Got &g : events) {
    EXPECT_FLOAT_EQ(5.0f, g.pos.getX());
    EXPECT_FLOAT_EQ(1.25f, g.pos.getY());
  }
  EXPECT_EQ(Events({mouse(LEFT, PRESSED)}), frameEvents());
  ASSERT_TRUE(x.buttonUp(1));
  EXPECT_EQ(Events(), frameEvents()); // releasing a button is not an event
}

TEST_F(SerialInput, ClickReleasedBeforeTheFrameStillNamesItsButton) {
  ASSERT_TRUE(x.movePointer(128, 64));
  frame();
  p_recorder->take(true);
  ASSERT_TRUE(x.buttonDown(1));
  // Both buttons are down and up again before the frame, so each yields CLICKED but no PRESSED;
  // the left click sits at (128 / 12.8, 64 / 32) = (10, 2).
  ASSERT_TRUE(x.buttonUp(1));
  ASSERT_TRUE(x.buttonDown(3));
  ASSERT_TRUE(x.buttonUp(3));
  const Events events = frameEvents();
  ASSERT_EQ(Events({mouse(LEFT, CLICKED), mouse(RIGHT, CLICKED)}), events);
  EXPECT_FLOAT_EQ(10.0f, events[0].pos.getX());
  EXPECT_FLOAT_EQ(2.0f, events[0].pos.getY());
}

TEST_F(SerialInput, HeldButtonsAreReportedLeftRightMiddleAtThePointer) {
  ASSERT_TRUE(x.movePointer(130, 70));
  frame();
  p_recorder->take(true);
  // X button 2 is the middle button and 3 the right one; the events must still come right before
  // middle.
  ASSERT_TRUE(x.buttonDown(2));
  ASSERT_TRUE(x.buttonDown(3));
  frame();
  // Drops the click events of the frame in which the buttons went down.
  p_recorder->take();
  const Events events = frameEvents();
  ASSERT_EQ(Events({mouse(RIGHT, PRESSED), mouse(MIDDLE, PRESSED)}), events);
  for (const Got &g : events) {
    // 130 / 12.8 = 10.15625 and 70 / 32 = 2.1875 are kept as fractions of a cell.
    EXPECT_FLOAT_EQ(10.15625f, g.pos.getX()); // not rounded to a cell
    EXPECT_FLOAT_EQ(2.1875f, g.pos.getY());
  }
  ASSERT_TRUE(x.buttonUp(2));
  ASSERT_TRUE(x.buttonUp(3));
}

TEST_F(SerialInput, MovingWithoutButtonsGivesMovedEventsOnly) {
  ASSERT_TRUE(x.movePointer(256, 96));
  // keep_moves is true, because moves are the events under test here.
  const Events events = frameEvents(true);
  ASSERT_FALSE(events.empty());
  for (const Got &g : events) {
    EXPECT_EQ(MOUSE_EVENT, g.type);
    EXPECT_EQ(MOVED, g.action);
    EXPECT_EQ(UNDEFINED_MOUSE_BUTTON, g.code);
  }
  // The last move is at (256 / 12.8, 96 / 32) = (20, 3).
  EXPECT_FLOAT_EQ(20.0f, events.back().pos.getX());
  EXPECT_FLOAT_EQ(3.0f, events.back().pos.getY());
}

TEST_F(SerialInput, ClosingTheWindowSetsGameOverAfterTheQueuedEvents) {
  GameManager &game = GameManager::getInstance();
  ASSERT_FALSE(game.getGameOver());
  ASSERT_TRUE(x.keyDown("d"));
  ASSERT_TRUE(x.requestClose());
  // The press queued before the close arrives; the held key is not polled.
  EXPECT_EQ(Events({key(D, KEY_PRESSED)}), frameEvents());
  EXPECT_TRUE(game.getGameOver());
  ASSERT_TRUE(x.keyUp("d"));
}

TEST_F(SerialInput, EventsQueuedAfterTheCloseWaitForTheNextFrame) {
  ASSERT_TRUE(x.requestClose());
  ASSERT_TRUE(x.tap("a"));
  // The tap is queued after the close, so this frame delivers nothing, though it sets game over.
  EXPECT_EQ(Events(), frameEvents());
  EXPECT_TRUE(GameManager::getInstance().getGameOver());
  // The next frame picks up the tap that waited behind the close.
  EXPECT_EQ(Events({key(A, KEY_PRESSED), key(A, KEY_RELEASED)}), frameEvents());
}

TEST_F(SerialInput, InactiveObjectsReceiveNoInput) {
  // p_recorder stays active and gets the tap, which shows that the events were sent while p_other
  // received none.
  InputRecorder *p_other = new InputRecorder;
  ASSERT_EQ(0, p_other->setActive(false));
  ASSERT_TRUE(x.tap("b"));
  EXPECT_EQ(Events({key(B, KEY_PRESSED), key(B, KEY_RELEASED)}), frameEvents());
  EXPECT_TRUE(p_other->got.empty());
}

} // namespace
