#include <gtest/gtest.h>

#include <SFML/Window/Keyboard.hpp>
#include <chrono>
#include <memory>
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
#include <zintar/display/WindowRenderer.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/InputManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using namespace zn;
using zn_test::FakeInputSource;

namespace {

// One delivered event: type, key or button, action, and the position of mouse events.
using Got = std::tuple<std::string, int, int, float, float>;
using Gots = std::vector<Got>;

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
  int eventHandler(const Event *p_e) override {
    if (const auto *p_key = dynamic_cast<const EventKeyboard *>(p_e))
      got.push_back(gotKey(p_key->getKey(), p_key->getKeyboardAction()));
    else if (const auto *p_mouse = dynamic_cast<const EventMouse *>(p_e))
      got.push_back(gotMouse(p_mouse->getMouseButton(), p_mouse->getMouseAction(),
                             p_mouse->getMousePosition().getX(),
                             p_mouse->getMousePosition().getY()));
    return 1;
  }
  Gots take() {
    Gots taken;
    taken.swap(got);
    return taken;
  }
  Gots got;
};

// The key presses' engine keys and source codes.
std::vector<std::pair<int, int>> keysOf(const std::vector<InputReport> &presses) {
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
  p_source->queueRound({zn_test::keyRelease(A), zn_test::mouseMove(Vector(1, 2)),
                        zn_test::mouseClick(LEFT, Vector(1, 2)), zn_test::closeRequest(),
                        zn_test::otherInput()});
  p_source->queueRound({});
  p_source->queueRound({zn_test::keyPress(B, 1), zn_test::keyRelease(B, 1), zn_test::keyPress(C, 2),
                        zn_test::mouseMove(Vector(3, 4))});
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
  EXPECT_EQ(Gots({gotKey(D, KEY_PRESSED)}), p_recorder->take());
}

TEST_F(InputDoor, WaitWithoutAReadySourceIsRefusedAndTakesNothing) {
  p_source->ready = false;
  p_source->queueRound({zn_test::keyPress(E)});
  std::vector<InputReport> presses = {zn_test::keyPress(Z)};
  EXPECT_EQ(-1, InputManager::getInstance().waitForKeyPress(&presses));
  EXPECT_EQ(1, p_source->pendingReports());
  EXPECT_EQ(0, p_source->empty_looks);
  EXPECT_EQ(Keys({{Z, -1}}), keysOf(presses)); // untouched
}

TEST_F(InputDoor, WaitEndsWhenTheSourceStopsBeingReady) {
  p_source->ready_for_empty_looks = 5;
  std::vector<InputReport> presses = {zn_test::keyPress(Z)};
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(5, p_source->empty_looks);
}

TEST_F(InputDoor, FrameDeliversQueuedReportsThenHeldButtonsThenHeldKeysInPollOrder) {
  p_source->queueRound({zn_test::keyPress(W, 22), zn_test::keyRelease(Q, 16),
                        zn_test::keyPress(150, 53), // a key outside the table keeps its value
                        zn_test::mouseMove(Vector(3, 4)),
                        zn_test::mouseClick(RIGHT, Vector(5, 1.25f)), zn_test::otherInput()});
  p_source->held_keys = {A, UP_ARROW, F11, NUM0}; // F11 is never polled
  p_source->held_buttons = {MIDDLE, LEFT};
  p_source->pointer = Vector(7, 8);
  InputManager::getInstance().getInput();
  EXPECT_EQ(Gots({gotKey(W, KEY_PRESSED), gotKey(Q, KEY_RELEASED), gotKey(150, KEY_PRESSED),
                  gotMouse(UNDEFINED_MOUSE_BUTTON, MOVED, 3, 4), gotMouse(RIGHT, CLICKED, 5, 1.25f),
                  gotMouse(LEFT, PRESSED, 7, 8), gotMouse(MIDDLE, PRESSED, 7, 8),
                  gotKey(UP_ARROW, KEY_DOWN), gotKey(A, KEY_DOWN), gotKey(NUM0, KEY_DOWN)}),
            p_recorder->take());
}

TEST_F(InputDoor, CloseEndsTheGameAndLeavesTheRestForLater) {
  p_source->queueRound({zn_test::keyPress(A), zn_test::closeRequest(), zn_test::keyPress(B)});
  p_source->held_keys = {A};
  InputManager::getInstance().getInput();
  EXPECT_TRUE(GameManager::getInstance().getGameOver());
  EXPECT_EQ(Gots({gotKey(A, KEY_PRESSED)}), p_recorder->take()); // no held keys either
  InputManager::getInstance().getInput();
  EXPECT_EQ(Gots({gotKey(B, KEY_PRESSED), gotKey(A, KEY_DOWN)}), p_recorder->take());
}

TEST_F(InputDoor, PluggingInNullPutsTheWindowBack) {
  std::unique_ptr<InputSource> p_previous = InputManager::getInstance().setInputSource(nullptr);
  EXPECT_EQ(p_source, p_previous.get());
  // The window source, headless and without a window: nothing to read, nothing to wait on.
  EXPECT_EQ(-1, InputManager::getInstance().waitForKeyPress());
  InputManager::getInstance().getInput();
  EXPECT_TRUE(p_recorder->got.empty());
  EXPECT_EQ(std::string::npos, zn_test::readFile(log_path).find("null window"));
}

// A real window: what the window queues while waiting is taken and dropped.
class SerialInputWait : public ::testing::Test {
protected:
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

  void frame() {
    DisplayManager::getInstance().swapBuffers();
    InputManager::getInstance().getInput();
  }

  zn_test::XInput x;
  Recorder *p_recorder = nullptr;
};

TEST_F(SerialInputWait, QueuedMouseCloseAndReleasesAreDroppedAndTheKeyPressEndsTheWait) {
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
    x.keyDown("c");
  });
  std::vector<InputReport> presses;
  EXPECT_EQ(0, InputManager::getInstance().waitForKeyPress(&presses));
  const auto waited = std::chrono::steady_clock::now() - start;
  user.join();
  ASSERT_TRUE(x.keyUp("c"));
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_EQ(Keys({{C, sf::Keyboard::C}}), keysOf(presses));
  // Neither the pointer's move nor the press reaches the game; the release may.
  frame();
  for (const Got &got : p_recorder->take()) {
    EXPECT_NE(MOUSE_EVENT, std::get<0>(got));
    EXPECT_NE(gotKey(C, KEY_PRESSED), got);
  }
}

} // namespace
