#pragma once

#include <string>
#include <vector>

#include <zintar/Version.h>
#include <zintar/core/Manager.h>
#include <zintar/core/Subsystem.h>

namespace zn {

/// Version shown in the start-up banner (the project's version, see <zintar/Version.h>).
constexpr float ZINTAR_VERSION = VERSION_NUMBER;

/// Starts and stops the engine and runs the fixed-rate game loop. The other managers
/// are reached through the subsystems registered with it (see Subsystem).
class GameManager : public Manager {
public:
  /// The one game manager.
  static GameManager &getInstance();

  /// Reads the configuration, starts every manager in order, and starts recording or
  /// replaying input when the settings ask for it; 0 or -1. On -1, getStartUpError()
  /// names the cause (a refused recording is one).
  int startUp() override;

  /// Why the last start-up failed, as a short phrase for the user ("unable to open the
  /// display"); "" when it succeeded or was not tried.
  std::string getStartUpError() const;

  /// Ends a recording (writing its end line), then stops every manager in reverse
  /// order, the log manager last.
  void shutDown() override;

  /// Runs frames until game over is set, or until the max_frames setting (when above 0)
  /// frames of this call have run, or until a replay reaches its end; then game over
  /// is set. A replay runs its frames without sleeping.
  void run();

  /// Adds a subsystem, before startUp(), after those added before it: started after them,
  /// stopped before them, its hooks called after theirs. 0, or -1 (with a line in the log)
  /// when it has no manager or no name, its name is taken, or the engine is started.
  int addSubsystem(const Subsystem &subsystem);
  /// The registered subsystems, in the order of registration.
  const std::vector<Subsystem> &getSubsystems() const;

  /// Only "zn-step" is dispatched here.
  bool isValid(std::string event_name) const override;

  ///@{
  /// Game over ends the loop of run() after the current frame.
  void setGameOver(bool new_game_over = true);
  bool getGameOver() const;
  ///@}
  /// Target milliseconds per frame, from the frame_time setting at start-up.
  int getFrameTime() const;
  /// Frames run so far by the current (or last) run().
  int getStepCount() const;
  /// Frames run since start-up, over every run() (the splash's too): the number of the
  /// frame now running. Recordings name when things happen by it.
  long long getFrameNumber() const;

private:
  GameManager();

  bool assembled;
  std::vector<Subsystem> subsystems;
  bool game_over;
  int frame_time;
  int step_count;
  long long frame_number;
  std::string start_up_error;
};

} // namespace zn
