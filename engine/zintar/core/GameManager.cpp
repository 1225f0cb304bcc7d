#include <zintar/core/GameManager.h>

#include <cstdlib>

#include <zintar/core/Box.h>
#include <zintar/core/Clock.h>
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/core/Recording.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/PathManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

namespace zn {
namespace {

constexpr unsigned int TIMER_RESOLUTION_MS = 1;

// Starts one manager; on failure writes the message, sets the cause for the user and
// returns false.
bool startManager(Manager &manager, const char *failure, const char *success, const char *cause,
                  std::string &start_up_error) {
  LogManager &log_manager = LogManager::getInstance();
  if (manager.startUp() != 0) {
    log_manager.writeLog("%s", failure);
    start_up_error = cause;
    return false;
  }
  log_manager.writeLog(1, "%s", success);
  return true;
}

void writeBanner(const char *state) {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog("****************************************************");
  log_manager.writeLog("** Zintar version %.2f **", static_cast<double>(ZINTAR_VERSION));
  log_manager.writeLog("** Game engine %s **", state);
  log_manager.writeLog("****************************************************");
}

// Gives the network manager up to a fifth of the frame to turn waiting
// messages into events.
void serviceNetwork(const Clock &clock, int frame_time) {
  NetworkManager &network_manager = NetworkManager::getInstance();
  if (network_manager.isServer())
    network_manager.accept();
  const long int deadline = static_cast<long int>(frame_time * 0.2f * 1000.0f) + clock.split();
  while (network_manager.getNumConnections() > 0) {
    bool got_data = false;
    for (int i = 0; i < network_manager.getNumConnections(); i++)
      if (network_manager.genDataEvents(i) > 0)
        got_data = true;
    if (!got_data)
      return;
    if (clock.split() >= deadline) {
      LogManager::getInstance().writeLog("GameManager::run(): Warning! Residual network data.");
      return;
    }
  }
}

// Starts recording or replaying input as the settings ask; false with the cause set
// when the recording cannot be used.
bool startRecording(std::string &start_up_error) {
  const Config &config = Config::getInstance();
  Recording &recording = Recording::getInstance();
  const std::string record = config.getRecordInput();
  const std::string replay = config.getReplayInput();
  std::string error;
  if (!record.empty() && !replay.empty())
    error = "record_input and replay_input cannot both be set";
  else if (!replay.empty())
    recording.startReplay(replay, error);
  else if (!record.empty())
    recording.startRecording(record, error);
  if (error.empty())
    return true;
  LogManager::getInstance().writeLog("GameManager::startUp(): Error! %s", error.c_str());
  start_up_error = error;
  return false;
}

// The seed the random generator starts from: the configured one, the calendar time for
// 0, the recorded one in a replay. -1 leaves the generator unseeded.
int chooseSeed() {
  Recording &recording = Recording::getInstance();
  int seed = Config::getInstance().getRandomSeed();
  if (recording.getMode() == Recording::REPLAYING)
    seed = recording.getReplaySeed();
  else if (seed == 0)
    seed = static_cast<int>(static_cast<unsigned int>(platform::getTimeSource().calendarSeconds()));
  recording.recordSeed(seed);
  return seed;
}

// Gives path searches the rest of the frame, or a fixed number of node expansions
// when the run must repeat exactly (time budgets differ from run to run).
void cyclePaths(long int budget_us) {
  PathManager &path_manager = PathManager::getInstance();
  if (Recording::getInstance().isActive())
    path_manager.cycleExpansions(Config::getInstance().getReplayPathExpansions());
  else
    path_manager.cycle(static_cast<int>(static_cast<float>(budget_us) * 0.95f / 1000.0f));
}

} // namespace

GameManager::GameManager() : game_over(false), frame_time(33), step_count(0), frame_number(0) {
  setType("GameManager");
}

GameManager &GameManager::getInstance() {
  static GameManager instance;
  return instance;
}

bool GameManager::isValid(std::string event_name) const {
  return event_name == STEP_EVENT;
}

int GameManager::startUp() {
  if (isStarted()) {
    LogManager::getInstance().writeLog("GameManager::startup(): Already started.");
    return 0;
  }
  start_up_error.clear();
  Config &config = Config::getInstance();
  config.loadConfig("");

  LogManager &log_manager = LogManager::getInstance();
  if (log_manager.startUp() != 0) {
    // There is no log to write to: the cause, with the name tried, is all the user gets.
    start_up_error = "unable to open the log file '" + log_manager.getLogfileName() + "'";
    return -1;
  }
  writeBanner("started");
  log_manager.writeLog(1, "Log Manager started.");
  config.writeConfig();

  frame_number = 0;
  if (!startRecording(start_up_error))
    return -1;

  frame_time = config.getFrameTime();
  log_manager.writeLog(5, "GameManager::startUp(): frame time is %d", frame_time);

  DisplayManager &display_manager = DisplayManager::getInstance();
  if (!startManager(display_manager, "Error starting display manager!", "Display manager started.",
                    "the display manager did not start", start_up_error)) {
    if (!display_manager.getStartUpError().empty())
      start_up_error = display_manager.getStartUpError();
    return -1;
  }
  if (!startManager(InputManager::getInstance(), "Error starting input manager!",
                    "Input manager started.", "the input manager did not start", start_up_error))
    return -1;
  if (config.getNetworking() &&
      !startManager(NetworkManager::getInstance(), "Error starting network manager!",
                    "Network manager started.", "the network manager did not start",
                    start_up_error))
    return -1;
  if (!startManager(ResourceManager::getInstance(), "Error starting resource manager!",
                    "Resource manager started.", "the resource manager did not start",
                    start_up_error))
    return -1;
  WorldManager &world_manager = WorldManager::getInstance();
  if (!startManager(world_manager, "Error starting world manager!", "World manager started.",
                    "the world manager did not start", start_up_error))
    return -1;
  if (!startManager(PathManager::getInstance(), "Error starting path manager!",
                    "Path manager started.", "the path manager did not start", start_up_error))
    return -1;

  const Box window_box(Vector(0, 0), static_cast<float>(display_manager.getHorizontalChars()),
                       static_cast<float>(display_manager.getVerticalChars()));
  world_manager.setBoundary(window_box);
  world_manager.setView(window_box);
  world_manager.setViewSlack(Vector(1.0f / 3.0f, 1.0f / 3.0f));

  const int seed = chooseSeed();
  if (seed != -1)
    std::srand(static_cast<unsigned int>(seed));
  log_manager.writeLog(10, "GameManager()::startUp(): seed is %d", seed);

  if (platform::beginTimerResolution(TIMER_RESOLUTION_MS) == platform::TIMER_NO_CANDO)
    log_manager.writeLog(
        1, "GameManager()::startUp(): Warning!  timeBeginPeriod() cannot accept 1 msec.");

  game_over = false;
  Manager::startUp();
  log_manager.writeLog(5, "GameManager::startUp(): successfully started.");
  return 0;
}

void GameManager::shutDown() {
  LogManager &log_manager = LogManager::getInstance();
  game_over = true;
  Recording::getInstance().stop(frame_number);
  if (platform::endTimerResolution(TIMER_RESOLUTION_MS) == platform::TIMER_NO_CANDO)
    log_manager.writeLog(
        1, "GameManager()::shutDown(): Warning! timeEndPeriod() cannot accept 1 msec.");

  PathManager::getInstance().shutDown();
  log_manager.writeLog(1, "Path manager stopped");
  WorldManager::getInstance().shutDown();
  log_manager.writeLog(1, "World manager stopped");
  ResourceManager::getInstance().shutDown();
  log_manager.writeLog(1, "Resource manager stopped");
  if (Config::getInstance().getNetworking()) {
    NetworkManager::getInstance().shutDown();
    log_manager.writeLog(1, "Network manager stopped");
  }
  InputManager::getInstance().shutDown();
  log_manager.writeLog(1, "Input manager stopped");
  DisplayManager::getInstance().shutDown();
  log_manager.writeLog(1, "Display manager stopped");

  // The closing banner belongs in the log; after a start-up that never opened one it
  // would only clutter the terminal.
  if (log_manager.isStarted()) {
    log_manager.writeLog("****************************************************");
    log_manager.writeLog("** Game engine stopped **");
    log_manager.shutDown();
  }
  Manager::shutDown();
}

void GameManager::run() {
  LogManager &log_manager = LogManager::getInstance();
  const bool networking = Config::getInstance().getNetworking();
  const int max_frames = Config::getInstance().getMaxFrames();
  Recording &recording = Recording::getInstance();
  const bool replaying = recording.getMode() == Recording::REPLAYING;
  Clock clock;
  log_manager.writeLog(1, "GameManager::run(): starting game loop");
  game_over = false;
  step_count = 0;
  long int adjust = 0; // microseconds overslept in the previous frame

  do {
    clock.delta();
    DisplayManager::getInstance().swapBuffers();
    InputManager::getInstance().getInput();
    const EventStep step(step_count);
    onEvent(&step);
    if (networking)
      serviceNetwork(clock, frame_time);
    WorldManager &world_manager = WorldManager::getInstance();
    world_manager.update();
    world_manager.draw();

    const long int frame_us = static_cast<long int>(frame_time) * 1000;
    cyclePaths(frame_us - clock.split() - adjust);

    const long int split = clock.split();
    const long int remaining = frame_us - split - adjust;
    if (replaying) {
      adjust = 0; // a replay runs as fast as it can
    } else if (remaining > 0) {
      const long int before = clock.split();
      platform::sleepMilliseconds(remaining / 1000);
      const long int after = clock.split();
      adjust = after - before - remaining;
      if (adjust < 0)
        adjust = 0;
    } else {
      if (adjust == 0 && frame_time > 0 && step_count > 0)
        log_manager.writeLog("GameManager::run(): Can't keep up! frame_time %d ms, split %d ms",
                             frame_time, static_cast<int>(split / 1000));
      adjust = 0;
    }
    log_manager.writeCollectedLines();
    recording.flush();
    step_count++;
    frame_number++;
    if (recording.isReplayFinished(frame_number)) {
      log_manager.writeLog("GameManager::run(): end of the replay at frame %lld", frame_number);
      game_over = true;
    }
    if (max_frames > 0 && step_count >= max_frames) {
      log_manager.writeLog(1, "GameManager::run(): max_frames %d reached", max_frames);
      game_over = true;
    }
  } while (!game_over);

  log_manager.writeLog(1, "GameManager::run(): end of game loop");
}

void GameManager::setGameOver(bool new_game_over) {
  game_over = new_game_over;
}

bool GameManager::getGameOver() const {
  return game_over;
}

std::string GameManager::getStartUpError() const {
  return start_up_error;
}

int GameManager::getFrameTime() const {
  return frame_time;
}

int GameManager::getStepCount() const {
  return step_count;
}

long long GameManager::getFrameNumber() const {
  return frame_number;
}

} // namespace zn
