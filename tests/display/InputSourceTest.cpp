/*
 * Drives InputManager through a pluggable input source: a scripted FakeInputSource in the headless
 * fixture and the X window in the serial fixture. A source round is one batch of reports. getInput
 * delivers a frame's queued reports, then held buttons, then held keys. waitForKeyPress takes
 * whole rounds until one holds a key press, and delivers none of them to the game. Recorder turns
 * what objects receive into Got tuples, and other tests check isKeyDown and isMouseButtonDown as
 * presses, releases and polls arrive.
 */
#include <gtest/gtest.h>

#include <SFML/Window/Keyboard.hpp>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/FakeInputSource.h"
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
using zn_test::FakeInputSource;

namespace {

// One delivered event: type, key or button, action, and the position of mouse events.
using Got = std::tuple<std::string, int, int, float, float>;
using Gots = std::vector<Got>;

// Keyboard events carry no position, so both coordinates are zero in the tuple.
Got gotKey(int key, KeyboardAction action) {
  return Got{KEYBOARD_EVENT, key, action, 0.0f, 0.0f};
}
Got gotMouse(MouseButton button, MouseAction action, float x, float y) {
  return Got{MOUSE_EVENT, button, action, x, y};
}

// Records every keyboard and mouse event delivered to it.
class Recorder : public Object {
public:
  Recorder() {
    registerInterest(KEYBOARD_EVENT);
    registerInterest(MOUSE_EVENT);
  }
  // Events of other types are ignored. Both input kinds are stored as Got tuples in the order they
  // arrive.
  int eventHandler(const Event *p_e) override {
    if (const auto *p_key = dynamic_cast<const EventKeyboard *>(p_e))
      got.push_back(gotKey(p_key->getKey(), p_key->getKeyboardAction()));
    else if (const auto *p_mouse = dynamic_cast<const EventMouse *>(p_e))
      got.push_back(gotMouse(p_mouse->getMouseButton(), p_mouse->getMouseAction(),
                             p_mouse->getMousePosition().getX(),
                             p_mouse->getMousePosition().getY()));
    return 1;
  }
  // Hands back everything recorded so far and leaves the list empty, so each check sees only the
  // events since the last take.
  Gots take() {
    Gots taken;
    taken.swap(got);
    return taken;
  }
  Gots got;
};

// The key presses' engine keys and source codes.
std::vector<std::pair<int, int>> keysOf(const std::vector<InputReport> &presses) {
  // Also fails the test for any report that is not a key press.
  std::vector<std::pair<int, int>> keys;
  for (const InputReport &press : presses) {
    EXPECT_EQ(InputKind::KEY_PRESS, press.kind);
    keys.push_back({press.key, press.source_code});
  }
  return keys;
}

using Keys = std::vector<std::pair<int, int>>;

// No window at all (headless): the input manager takes its input from a
// scripted source plugged in behind it, and a recorder listens.
class InputDoor : public ::testing::Test {
protected:
  // Only the log, the input manager and the world are started, with headless:true so no display is
  // needed. The manager owns the fake source, and p_source keeps a raw pointer to script it until
  // the source is replaced.
  void SetUp() override {
    const std::string dir = zn_test::useTempLogAndConfig();
    log_path = dir + "/test.log";
    LogManager::getInstance().startUp();
    LogManager::getInstance().setFlush(true);
    Config::getInstance().loadConfig("headless:true,");
    ASSERT_EQ(0, InputManager::getInstance().startUp());
    ASSERT_EQ(0, WorldManager::getInstance().startUp());
    auto p_owned = std::make_unique<FakeInputSource>();
    p_source = p_owned.get();
    InputManager::getInstance().setInputSource(std::move(p_owned));
    p_recorder = new Recorder;
  }

  void TearDown() override {
    WorldManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
  }

  std::string log_path;
  FakeInputSource *p_source = nullptr;
  Recorder *p_recorder = nullptr;
};

TEST_F(InputDoor, WaitTakesEverythingUntilARoundWithAKeyPressAndDeliversNothing) {
  zn_test::FakeTimeSource clock;
  const long long start = clock.nowMicroseconds();
  // First round: a release, a move, a click, a close and other input. The wait takes and drops all
  // of them.
  p_source->queueRound({zn_test::keyRelease(A), zn_test::mouseMove(Vector(1, 2)),
                        zn_test::mouseClick(LEFT, Vector(1, 2)), zn_test::closeRequest(),
                        zn_test::otherInput()});
  p_source->queueRound({});
  // This round ends the wait. Its two presses are returned, and its release of B and its move are
  // taken with it.
  p_source->queueRound({zn_test::keyPress(B, 1), zn_test::keyRelease(B, 1), zn_test::keyPress(C, 2),
                        zn_test::mouseMove(Vector(3, 4))});
  // This round stays queued behind the one that ended the wait.
  p_source->queueRound({zn_test::keyPress(D, 3)});

  std::vector<InputReport> presses;
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  // Every press of the round that ended the wait, in order; the round is taken whole.
  EXPECT_EQ(Keys({{B, 1}, {C, 2}}), keysOf(presses));
  EXPECT_EQ(1, p_source->pendingReports());
  // Three looks at the queue, each followed by a 30 microsecond wait.
  EXPECT_EQ(90, clock.nowMicroseconds() - start);
  EXPECT_TRUE(p_recorder->got.empty());
  EXPECT_FALSE(GameManager::getInstance().getGameOver()); // the close was dropped

  // What came after the ending round is left for the next frame.
  InputManager::getInstance().getInput();
  // The next frame delivers D's press from the round the wait left behind.
  EXPECT_EQ(Gots({gotKey(D, KEY_PRESSED)}), p_recorder->take());
}

TEST_F(InputDoor, CloseFromASourceThatEndsWaitsEndsTheGameDuringTheWait) {
  LogManager::getInstance().setLogLevel(1);
  // With close_ends_wait, the close stops the wait and sets game over. presses, given a Z
  // beforehand, comes back cleared.
  p_source->close_ends_wait = true;
  p_source->queueRound({zn_test::keyRelease(A), zn_test::mouseMove(Vector(1, 2))});
  p_source->queueRound({zn_test::closeRequest(), zn_test::keyPress(B)});
  std::vector<InputReport> presses = {zn_test::keyPress(Z)};
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  EXPECT_TRUE(GameManager::getInstance().getGameOver());
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(p_recorder->got.empty());
  // The wait stopped at the close: what came after it is still queued.
  EXPECT_EQ(1, p_source->pendingReports());
  EXPECT_NE(std::string::npos, zn_test::readFile(log_path).find(
                                   "Interrupt while waiting for a key. Setting game over."));
}

TEST_F(InputDoor, WaitWithoutAReadySourceIsRefusedAndTakesNothing) {
  // A source that is not ready makes the wait fail at once. The queued E is left, no empty look is
  // made, and presses keeps its Z, whose source code is -1.
  p_source->ready = false;
  p_source->queueRound({zn_test::keyPress(E)});
  std::vector<InputReport> presses = {zn_test::keyPress(Z)};
  EXPECT_EQ(-1, InputManager::getInstance().waitForKeyPress(&presses));
  EXPECT_EQ(1, p_source->pendingReports());
  EXPECT_EQ(0, p_source->empty_looks);
  EXPECT_EQ(Keys({{Z, -1}}), keysOf(presses)); // untouched
}

TEST_F(InputDoor, WaitEndsWhenTheSourceStopsBeingReady) {
  // The source is ready for five empty looks and then stops being ready. The wait then ends with 0
  // and an empty presses list.
  p_source->ready_for_empty_looks = 5;
  std::vector<InputReport> presses = {zn_test::keyPress(Z)};
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(5, p_source->empty_looks);
}

TEST_F(InputDoor, FrameDeliversQueuedReportsThenHeldButtonsThenHeldKeysInPollOrder) {
  // Queued reports keep their order. The otherInput report is dropped, and the move carries no
  // button.
  p_source->queueRound({zn_test::keyPress(W, 22), zn_test::keyRelease(Q, 16),
                        zn_test::keyPress(150, 53), // a key outside the table keeps its value
                        zn_test::mouseMove(Vector(3, 4)),
                        zn_test::mouseClick(RIGHT, Vector(5, 1.25f)), zn_test::otherInput()});
  p_source->held_keys = {A, UP_ARROW, F11, NUM0}; // F11 is never polled
  // Held buttons come after the queued reports, LEFT before MIDDLE, both at the pointer position
  // (7, 8).
  p_source->held_buttons = {MIDDLE, LEFT};
  p_source->pointer = Vector(7, 8);
  // Held keys come last, as KEY_DOWN, in the source's poll order: UP_ARROW, then A, then NUM0.
  InputManager::getInstance().getInput();
  EXPECT_EQ(Gots({gotKey(W, KEY_PRESSED), gotKey(Q, KEY_RELEASED), gotKey(150, KEY_PRESSED),
                  gotMouse(UNDEFINED_MOUSE_BUTTON, MOVED, 3, 4), gotMouse(RIGHT, CLICKED, 5, 1.25f),
                  gotMouse(LEFT, PRESSED, 7, 8), gotMouse(MIDDLE, PRESSED, 7, 8),
                  gotKey(UP_ARROW, KEY_DOWN), gotKey(A, KEY_DOWN), gotKey(NUM0, KEY_DOWN)}),
            p_recorder->take());
}

TEST_F(InputDoor, CloseEndsTheGameAndLeavesTheRestForLater) {
  // The close ends the frame's input. A's press is delivered and the game is over, but B's press
  // waits and held keys are not polled that frame.
  p_source->queueRound({zn_test::keyPress(A), zn_test::closeRequest(), zn_test::keyPress(B)});
  p_source->held_keys = {A};
  InputManager::getInstance().getInput();
  EXPECT_TRUE(GameManager::getInstance().getGameOver());
  EXPECT_EQ(Gots({gotKey(A, KEY_PRESSED)}), p_recorder->take()); // no held keys either
  InputManager::getInstance().getInput();
  // The next frame delivers B, then polls the still-held A as KEY_DOWN.
  EXPECT_EQ(Gots({gotKey(B, KEY_PRESSED), gotKey(A, KEY_DOWN)}), p_recorder->take());
}

TEST_F(InputDoor, PluggingInNullPutsTheWindowBack) {
  // setInputSource returns the source it replaces, so the fake comes back to the test to own. Null
  // puts the window source back.
  std::unique_ptr<InputSource> p_previous = InputManager::getInstance().setInputSource(nullptr);
  EXPECT_EQ(p_source, p_previous.get());
  // The window source, headless and without a window: nothing to read, nothing to wait on.
  EXPECT_EQ(-1, InputManager::getInstance().waitForKeyPress());
  InputManager::getInstance().getInput();
  EXPECT_TRUE(p_recorder->got.empty());
  // With the window source and no window, the log has no null-window complaint.
  EXPECT_EQ(std::string::npos, zn_test::readFile(log_path).find("null window"));
}

// Writes down, for every keyboard event, what isKeyDown answered for its key while
// the event was being handled.
class KeyStateProbe : public Object {
public:
  KeyStateProbe() { registerInterest(KEYBOARD_EVENT); }
  // isKeyDown is asked while the event is being handled, so it shows the state the manager set
  // before delivering.
  int eventHandler(const Event *p_e) override {
    if (const auto *p_key = dynamic_cast<const EventKeyboard *>(p_e))
      seen.push_back(
          {p_key->getKeyboardAction(), InputManager::getInstance().isKeyDown(p_key->getKey())});
    return 1;
  }
  std::vector<std::pair<int, bool>> seen;
};

// One frame of scripted input and whether D is down once it has been delivered.
struct KeyFrame {
  // Reports queued as this frame's round, and the keys the poll finds held.
  std::vector<InputReport> queued;
  std::set<int> held;
  // Whether isKeyDown(D) should be true after this frame's getInput.
  bool d_down_after;
};

struct KeyStory {
  const char *name;
  std::vector<KeyFrame> frames;
};

// D goes down on a press or while the poll holds it, and up on a release. A key the poll once held
// goes up when the poll stops seeing it. A press the poll never saw held stays down until its
// release, as with the terminal tap.
TEST_F(InputDoor, AKeyIsDownFromItsPressUntilItsReleaseOrUntilThePollLosesIt) {
  const std::vector<KeyStory> stories = {
      {"held in a window",
       {{{zn_test::keyPress(D)}, {D}, true},
        {{}, {D}, true},
        {{zn_test::keyRelease(D)}, {}, false}}},
      {"pressed and released between two frames",
       {{{zn_test::keyPress(D), zn_test::keyRelease(D)}, {}, false}}},
      // The terminal's tap: a press, no held key, the release after the release time.
      {"tapped in a terminal",
       {{{zn_test::keyPress(D)}, {}, true},
        {{}, {}, true},
        {{}, {}, true},
        {{zn_test::keyRelease(D)}, {}, false}}},
      // The window lost the focus while D was held: no release event ever comes.
      {"polled up without a release",
       {{{zn_test::keyPress(D)}, {D}, true}, {{}, {D}, true}, {{}, {}, false}}},
      {"held since before the first frame", {{{}, {D}, true}, {{}, {}, false}}},
      {"released and pressed again between frames",
       {{{zn_test::keyPress(D)}, {D}, true},
        {{zn_test::keyRelease(D), zn_test::keyPress(D)}, {D}, true}}},
      {"another key's events", {{{zn_test::keyPress(E)}, {E}, false}}},
  };
  for (const KeyStory &story : stories) {
    auto p_owned = std::make_unique<FakeInputSource>();
    FakeInputSource *p_story_source = p_owned.get();
    InputManager::getInstance().setInputSource(std::move(p_owned));
    // The fresh source must leave D up, whatever the previous story left down.
    EXPECT_FALSE(InputManager::getInstance().isKeyDown(D)) << story.name;
    int frame = 0;
    for (const KeyFrame &step : story.frames) {
      p_story_source->queueRound(step.queued);
      p_story_source->held_keys = step.held;
      InputManager::getInstance().getInput();
      EXPECT_EQ(step.d_down_after, InputManager::getInstance().isKeyDown(D))
          << story.name << ", frame " << frame++;
    }
  }
}

TEST_F(InputDoor, HandlersSeeTheKeyDownOnItsPressAndUpOnItsRelease) {
  // The probe must see D down while its press is handled and up while its release is handled, both
  // in the same frame.
  auto *p_probe = new KeyStateProbe;
  p_source->queueRound({zn_test::keyPress(D), zn_test::keyRelease(D)});
  InputManager::getInstance().getInput();
  p_source->queueRound({zn_test::keyPress(F11)}); // never polled, yet down until released
  p_source->held_keys = {F11};
  InputManager::getInstance().getInput();
  // F11 is never polled, so the held set has no effect on it; only its press counts.
  EXPECT_TRUE(InputManager::getInstance().isKeyDown(F11));
  p_source->queueRound({zn_test::keyPress(150)}); // a key outside the table
  InputManager::getInstance().getInput();
  // Key 150 lies outside the table yet is tracked like any other, and F11 is still down a frame
  // later.
  EXPECT_TRUE(InputManager::getInstance().isKeyDown(static_cast<Key>(150)));
  EXPECT_TRUE(InputManager::getInstance().isKeyDown(F11));
  EXPECT_EQ(
      (std::vector<std::pair<int, bool>>{
          {KEY_PRESSED, true}, {KEY_RELEASED, false}, {KEY_PRESSED, true}, {KEY_PRESSED, true}}),
      p_probe->seen);
  // UNDEFINED_KEY is never down.
  EXPECT_FALSE(InputManager::getInstance().isKeyDown(UNDEFINED_KEY));
}

TEST_F(InputDoor, AReleaseTakenWhileWaitingForAKeyStillCounts) {
  p_source->queueRound({zn_test::keyPress(D), zn_test::keyPress(E)});
  p_source->held_keys = {D, E};
  // D and E are pressed and held, so both are down after this frame.
  InputManager::getInstance().getInput();
  ASSERT_TRUE(InputManager::getInstance().isKeyDown(D));
  p_source->queueRound({zn_test::keyRelease(D), zn_test::keyPress(F)});
  // The wait takes D's release along with F's press. D goes up, while E stays down because nothing
  // released it.
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress());
  EXPECT_FALSE(InputManager::getInstance().isKeyDown(D));
  EXPECT_TRUE(InputManager::getInstance().isKeyDown(E));
}

TEST_F(InputDoor, AButtonIsDownFromItsClickAndWhileThePollHoldsIt) {
  InputManager &input = InputManager::getInstance();
  p_source->queueRound({zn_test::mouseClick(LEFT, Vector(1, 1))}); // released before the poll
  input.getInput();
  // The click makes LEFT down for the frame it arrives in, though the poll never sees it held.
  EXPECT_TRUE(input.isMouseButtonDown(LEFT));
  EXPECT_FALSE(input.isMouseButtonDown(RIGHT));
  p_source->held_buttons = {RIGHT, MIDDLE};
  input.getInput();
  // The next poll finds LEFT not held, so it is up. RIGHT and MIDDLE are down because the poll
  // holds them.
  EXPECT_FALSE(input.isMouseButtonDown(LEFT));
  EXPECT_TRUE(input.isMouseButtonDown(RIGHT));
  EXPECT_TRUE(input.isMouseButtonDown(MIDDLE));
  p_source->held_buttons.clear();
  // An empty held set lets every button go up. UNDEFINED_MOUSE_BUTTON is never down.
  input.getInput();
  for (MouseButton button : {LEFT, RIGHT, MIDDLE, UNDEFINED_MOUSE_BUTTON})
    EXPECT_FALSE(input.isMouseButtonDown(button)) << button;
}

TEST_F(InputDoor, NothingIsDownBeforeTheFirstFrameOrAfterTheSourceChanges) {
  InputManager &input = InputManager::getInstance();
  auto expectNothingDown = [&input](const char *when) {
    // Every key value from -1 to 255 is checked.
    for (int key = UNDEFINED_KEY; key < 256; key++)
      EXPECT_FALSE(input.isKeyDown(static_cast<Key>(key))) << when << ", key " << key;
    for (MouseButton button : {LEFT, RIGHT, MIDDLE})
      EXPECT_FALSE(input.isMouseButtonDown(button)) << when << ", button " << button;
  };
  expectNothingDown("at start");
  p_source->held_keys = {A, Z, BACKSPACE};
  p_source->held_buttons = {LEFT};
  input.getInput();
  ASSERT_TRUE(input.isKeyDown(Z));
  ASSERT_TRUE(input.isMouseButtonDown(LEFT));
  // Plugging in a new source drops the held keys and the left button at once, before any frame
  // polls the new source.
  input.setInputSource(std::make_unique<FakeInputSource>());
  expectNothingDown("after the source changed");
}

// A real window: what the window queues while waiting is taken and dropped.
class SerialInputWait : public ::testing::Test {
protected:
  // Skipped without an X display. The window must be open and focused so that the X connection's
  // events reach it.
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_pixels:640,window_vertical_pixels:480,"));
    ASSERT_EQ(0, InputManager::getInstance().startUp());
    ASSERT_EQ(0, WorldManager::getInstance().startUp());
    ASSERT_TRUE(x.isOpen());
    ASSERT_TRUE(x.focus(*DisplayManager::getInstance().getWindow()));
    frame(); // the window's own start-up events
    p_recorder = new Recorder;
  }

  void TearDown() override {
    WorldManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
  }

  // One frame: present, then read the window's input.
  void frame() {
    DisplayManager::getInstance().swapBuffers();
    InputManager::getInstance().getInput();
  }

  zn_test::XInput x;
  Recorder *p_recorder = nullptr;
};

TEST_F(SerialInputWait, QueuedMouseCloseAndReleasesAreDroppedAndTheKeyPressEndsTheWait) {
  // These events queue in the window before the wait starts, and the wait takes all of them.
  ASSERT_TRUE(x.keyDown("Shift_L"));
  ASSERT_TRUE(x.movePointer(100, 100));
  ASSERT_TRUE(x.buttonDown(1));
  ASSERT_TRUE(x.buttonUp(1));
  ASSERT_TRUE(x.keyUp("Shift_L"));
  ASSERT_TRUE(x.requestClose());
  ASSERT_TRUE(x.tap("b"));
  std::vector<InputReport> presses;
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  // The left Shift's press came in the same round as the b.
  EXPECT_EQ(Keys({{LEFT_SHIFT, sf::Keyboard::LShift}, {B, sf::Keyboard::B}}), keysOf(presses));
  // A frame after the wait delivers nothing: the click, the close and the releases were dropped.
  // The game is not over and the window stays open.
  frame();
  EXPECT_TRUE(p_recorder->got.empty());
  EXPECT_FALSE(GameManager::getInstance().getGameOver());
  EXPECT_TRUE(DisplayManager::getInstance().getWindow()->isOpen());
}

TEST_F(SerialInputWait, HoldsTheCallerUntilAKeyIsPressed) {
  const auto start = std::chrono::steady_clock::now();
  // The user's part uses the fixture's connection while this thread is held.
  std::thread user([this] {
    x.movePointer(200, 150);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The press is sent only after a 300 ms sleep, so the wait cannot end earlier.
    x.keyDown("c");
  });
  std::vector<InputReport> presses;
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  const auto waited = std::chrono::steady_clock::now() - start;
  user.join();
  // The key is let go only after the wait has returned and the thread is joined.
  ASSERT_TRUE(x.keyUp("c"));
  // The wait must have lasted at least 250 ms of the thread's 300 ms sleep.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_EQ(Keys({{C, sf::Keyboard::C}}), keysOf(presses));
  // Neither the pointer's move nor the press reaches the game; the release may.
  frame();
  // The release of c, sent after the wait, may reach the recorder, so only mouse events and the
  // press are ruled out.
  for (const Got &got : p_recorder->take()) {
    EXPECT_NE(MOUSE_EVENT, std::get<0>(got));
    EXPECT_NE(gotKey(C, KEY_PRESSED), got);
  }
}

} // namespace
