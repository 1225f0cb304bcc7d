#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <zintar/BuildOptions.h>
#include <zintar/core/Manager.h>
#include <zintar/core/Recording.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputSource.h>

namespace zn {

/// Turns keyboard and mouse activity into "zn-keyboard" and "zn-mouse" events
/// once per frame. Everything it reads comes through one input source: the
/// window unless another is plugged in. While a run is recorded it writes every
/// event it sends, and what the pause takes, to the recording; while one is
/// replayed it sends the recorded events instead of live input.
class InputManager : public Manager {
public:
  /// The one input manager.
  static InputManager &getInstance();

  InputManager(const InputManager &) = delete;
  InputManager &operator=(const InputManager &) = delete;

  /// Only keyboard and mouse events are dispatched here.
  bool isValid(std::string event_name) const override;

  /// Turns key repeat off on the window, or in the terminal backend plugs in the
  /// terminal as the input source; needs the display manager started (unless
  /// headless). 0 or -1.
  int startUp() override;
  /// Turns key repeat back on; puts the window source back after the terminal's.
  void shutDown() override;

  /// Delivers the source's queued input, then held buttons and held keys.
  /// Called once per frame by the game loop. In headless mode and in the memory
  /// backend nothing is delivered, unless a source other than the window is
  /// plugged in. In a replay the recorded events of the frame are delivered
  /// instead, and live input is dropped (a window close still ends the game).
  void getInput();

  /// Holds the caller until a key is pressed: takes everything the source has
  /// queued and keeps taking, 30 microseconds apart, until a round has brought a
  /// key press. Nothing taken is delivered: releases, mouse, resizing and closing
  /// are dropped, and so is the press that ends the wait. If p_presses is given,
  /// it receives the key presses of that last round, in order. The wait also ends
  /// if the source stops being ready. 0, or -1 (nothing waited) when the source
  /// cannot deliver input at all, as a window source without a window. In a
  /// replay the recorded wait is taken instead, without waiting.
  int waitForKeyPress(std::vector<InputReport> *p_presses = nullptr);

  /// Whether waitForKeyPress would wait now: a replay is running or the source can
  /// deliver input.
  bool canWaitForKeyPress() const;

  /// Makes the given source the one all later input is read from; null puts the
  /// window back (in a build without a window: a source that never has input).
  /// Returns the source it replaces.
  std::unique_ptr<InputSource> setInputSource(std::unique_ptr<InputSource> p_new_source);

#if ZN_WITH_SFML
  /// The engine key an SFML key code becomes: its table value, or code + 97. Only in a
  /// build with SFML.
  static int keyFromSFML(int sfml_code);
#endif

  /// Whether the key is down, as the keyboard events delivered so far tell it: down
  /// from its KEY_PRESSED (or a KEY_DOWN) event until its KEY_RELEASED event, or until
  /// a frame that polls it up without a release (the window lost the focus). In the
  /// terminal a typed key therefore stays down until its release time has passed; in a
  /// replay the answer comes from the recorded events. False for every key before the
  /// first frame's input and in the memory backend or headless mode.
  bool isKeyDown(Key key) const;

  /// Whether the mouse button is down: from its CLICKED event, and in every frame that
  /// delivered a PRESSED (held) event for it, until the next frame's input.
  bool isMouseButtonDown(MouseButton button) const;

private:
  InputManager();

  /// Handles one queued report; false when the window was closed.
  bool handleReport(const InputReport &report);
  /// Records the event, then sends it to the interested objects.
  void send(const EventKeyboard &keyboard);
  void send(const EventMouse &mouse);
  /// Sends the recorded events of this frame; drops live input.
  void replayInput();
  /// Handles one recorded event; false when it closed the window.
  bool replayEntry(const RecordEntry &entry);
  /// Writes a report taken while waiting for a key press to the recording.
  void recordPaused(const InputReport &report) const;
  int replayWait(std::vector<InputReport> *p_presses);
  void deliverHeldButtons();
  void deliverHeldKeys();
  /// A keyboard event (action unset) for an engine key, logged with the
  /// producer's own code.
  EventKeyboard keyboardEvent(int key, int source_code) const;
  /// Keeps the key and button state up to date with an event about to be delivered.
  void track(const EventKeyboard &keyboard);
  void track(const EventMouse &mouse);
  /// Starts a frame's input: buttons count again only from this frame's events.
  void beginTrackedFrame();
  /// Ends the frame's poll: a key held by the poll last frame and not polled down in
  /// this one came up without a release event.
  void endTrackedFrame();
  void forgetTrackedInput();

  std::unique_ptr<InputSource> p_source;
  /// A set of key numbers in a small array: keys going up and down reuse its storage, so
  /// held keys cost no allocation once it has grown. Any number is a key (also one
  /// outside the Key table).
  class KeySet {
  public:
    /// Adds the key unless it is there.
    void insert(int key) {
      if (count(key) == 0)
        keys.push_back(key);
    }
    /// Takes the key out if it is there.
    void erase(int key) {
      const auto at = std::find(keys.begin(), keys.end(), key);
      if (at == keys.end())
        return;
      *at = keys.back();
      keys.pop_back();
    }
    /// 1 when the key is there, else 0.
    std::size_t count(int key) const {
      return std::find(keys.begin(), keys.end(), key) != keys.end() ? 1 : 0;
    }
    /// Empties the set, keeping its storage.
    void clear() { keys.clear(); }
    /// Exchanges the contents (and storage) of two sets.
    void swap(KeySet &other) { keys.swap(other.keys); }
    /// The keys, in no particular order.
    std::vector<int>::const_iterator begin() const { return keys.begin(); }
    /// The end of the keys.
    std::vector<int>::const_iterator end() const { return keys.end(); }

  private:
    std::vector<int> keys;
  };

  KeySet keys_down;
  KeySet keys_polled_down;      ///< keys with a KEY_DOWN event in this frame
  KeySet keys_polled_last_time; ///< the same for the frame before
  std::array<bool, 3> buttons_down = {{false, false, false}};
};

} // namespace zn
