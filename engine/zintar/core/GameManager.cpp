/*
 * Starts, runs and stops the engine around a list of Subsystem records, calling their manager
 * accessors and optional hooks. startUp loads the configuration, opens the log, sets up recording
 * or replay, starts each wanted subsystem in registration order, then seeds std::rand; shutDown
 * goes the other way, closing the log last. run loops frames: before_step hooks, a step event to
 * this manager's own listeners, after_step hooks, spare-time hooks, then a sleep to fill
 * frame_time, carrying oversleep into the next frame. Subsystems must be added before startUp, and
 * getInstance assembles the engine once, on first use.
 */
#include <zintar/core/GameManager.h>

#include <cstdlib>

#include <zintar/core/Clock.h>
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/core/Recording.h>

namespace zn {
namespace {

// The same constant is passed to beginTimerResolution at start-up and to endTimerResolution at
// shut-down, so the pair stays balanced.
constexpr unsigned int TIMER_RESOLUTION_MS = 1;

// Starts one manager; on failure writes the message, sets the cause for the user and
// returns false.
bool startManager(Manager &manager, const char *failure, const char *success, const char *cause,
                  std::string &start_up_error) {
  LogManager &log_manager = LogManager::getInstance();
  // A nonzero startUp result counts as failure; on success start_up_error is left untouched.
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
  // ZINTAR_VERSION is printed with two decimals.
  log_manager.writeLog("** Zintar version %.2f **", static_cast<double>(ZINTAR_VERSION));
  log_manager.writeLog("** Game engine %s **", state);
  log_manager.writeLog("****************************************************");
}

// Starts recording or replaying input as the settings ask; false with the cause set
// when the recording cannot be used.
bool startRecording(std::string &start_up_error) {
  const Config &config = Config::getInstance();
  Recording &recording = Recording::getInstance();
  const std::string record = config.getRecordInput();
  const std::string replay = config.getReplayInput();
  std::string error;
  // Setting both is refused before either file is touched; with neither set nothing starts, error
  // stays empty and the function returns true.
  if (!record.empty() && !replay.empty())
    error = "record_input and replay_input cannot both be set";
  else if (!replay.empty())
    recording.startReplay(replay, error);
  else if (!record.empty())
    recording.startRecording(record, error);
  // The Recording calls report failure only through error, so an empty error means success.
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
  // In a replay the recorded seed overrides the configured one, so the run draws the same random
  // numbers it did when recorded; otherwise 0 asks for the calendar time, whose bits that fit an
  // unsigned int are reread as int.
  if (recording.getMode() == Recording::REPLAYING)
    seed = recording.getReplaySeed();
  else if (seed == 0)
    seed = static_cast<int>(static_cast<unsigned int>(platform::getTimeSource().calendarSeconds()));
  // recordSeed is called in every mode with the final seed, -1 included.
  recording.recordSeed(seed);
  return seed;
}

// The name as it begins a sentence.
std::string capitalized(std::string name) {
  // Only an ASCII lower-case first letter is raised, e.g. "input manager" becomes "Input manager";
  // an empty name comes back as it is.
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// A subsystem without a wanted predicate is always wanted; the predicate is asked again on each
// call, so it answers by the settings loaded at that moment.
bool isWanted(const Subsystem &subsystem) {
  return subsystem.wanted == nullptr || subsystem.wanted();
}

// The subsystems the settings ask for now, in order.
std::vector<Subsystem> wantedSubsystems(const std::vector<Subsystem> &subsystems) {
  std::vector<Subsystem> wanted;
  for (const Subsystem &subsystem : subsystems)
    if (isWanted(subsystem))
      wanted.push_back(subsystem);
  return wanted;
}

// Starts the subsystems the settings ask for, in order; on a failure sets the cause
// for the user and returns false.
bool startSubsystems(const std::vector<Subsystem> &subsystems, std::string &start_up_error) {
  // The first failure stops the loop; the subsystems started before it stay running here.
  for (const Subsystem &subsystem : wantedSubsystems(subsystems)) {
    const std::string failure = "Error starting " + subsystem.name + "!";
    const std::string success = capitalized(subsystem.name) + " started.";
    const std::string cause = "the " + subsystem.name + " did not start";
    if (startManager(subsystem.manager(), failure.c_str(), success.c_str(), cause.c_str(),
                     start_up_error))
      continue;
    // A subsystem's own non-empty cause replaces the generic "the ... did not start".
    const std::string own_cause =
        subsystem.start_up_error != nullptr ? subsystem.start_up_error() : "";
    if (!own_cause.empty())
      start_up_error = own_cause;
    return false;
  }
  // after_start_up hooks run only once every wanted subsystem has started, so a hook can count on
  // all of them; the wanted predicates are evaluated a second time here.
  for (const Subsystem &subsystem : wantedSubsystems(subsystems))
    if (subsystem.after_start_up != nullptr)
      subsystem.after_start_up();
  return true;
}

} // namespace

// frame_time holds 33 ms until startUp reads the frame_time setting.
GameManager::GameManager()
    : assembled(false), game_over(false), frame_time(33), step_count(0), frame_number(0) {
  setType("GameManager");
}

GameManager &GameManager::getInstance() {
  static GameManager instance;
  // The subsystems are known from the start, so an event route asked for before any
  // manager is made already finds its manager. Marked first: what the assembly calls
  // may ask for this instance again.
  if (!instance.assembled) {
    instance.assembled = true;
    assembleEngine(instance);
  }
  return instance;
}

int GameManager::addSubsystem(const Subsystem &subsystem) {
  // Only the first fault found is reported, in this order: missing manager or name, started
  // engine, taken name; adding the same name twice logs "its name is taken" and returns -1.
  const char *fault = nullptr;
  if (subsystem.manager == nullptr || subsystem.name.empty())
    fault = "it has no manager or no name";
  else if (isStarted())
    fault = "the engine is started already";
  for (const Subsystem &known : subsystems)
    if (fault == nullptr && known.name == subsystem.name)
      fault = "its name is taken";
  if (fault == nullptr) {
    subsystems.push_back(subsystem);
    return 0;
  }
  LogManager::getInstance().writeLog(
      "GameManager::addSubsystem(): Error! Subsystem '%s' refused: %s.", subsystem.name.c_str(),
      fault);
  return -1;
}

const std::vector<Subsystem> &GameManager::getSubsystems() const {
  return subsystems;
}

// Any other event name is refused by this manager.
bool GameManager::isValid(std::string event_name) const {
  return event_name == STEP_EVENT;
}

int GameManager::startUp() {
  // A second call returns success without reloading the configuration.
  if (isStarted()) {
    LogManager::getInstance().writeLog("GameManager::startup(): Already started.");
    return 0;
  }
  // Cleared so a cause from an earlier failed start does not outlive a new attempt.
  start_up_error.clear();
  Config &config = Config::getInstance();
  // The settings are loaded before the log starts; Config holds its refused-value warnings until
  // the log opens.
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

  // frame_number restarts at 0 before recording starts, so recorded frames count from this
  // start-up.
  frame_number = 0;
  if (!startRecording(start_up_error))
    return -1;

  // Read only after the recording check; a refused recording returns before frame_time changes.
  frame_time = config.getFrameTime();
  log_manager.writeLog(5, "GameManager::startUp(): frame time is %d", frame_time);

  if (!startSubsystems(subsystems, start_up_error))
    return -1;

  // chooseSeed runs after startRecording, so it sees the replay mode already set; -1 skips
  // std::srand.
  const int seed = chooseSeed();
  if (seed != -1)
    std::srand(static_cast<unsigned int>(seed));
  log_manager.writeLog(10, "GameManager()::startUp(): seed is %d", seed);

  // Missing the 1 ms timer resolution is only a warning; start-up goes on.
  if (platform::beginTimerResolution(TIMER_RESOLUTION_MS) == platform::TIMER_NO_CANDO)
    log_manager.writeLog(
        1, "GameManager()::startUp(): Warning!  timeBeginPeriod() cannot accept 1 msec.");

  // Manager::startUp runs only after every earlier step has succeeded, so an early return leaves
  // it uncalled.
  game_over = false;
  Manager::startUp();
  log_manager.writeLog(5, "GameManager::startUp(): successfully started.");
  return 0;
}

void GameManager::shutDown() {
  LogManager &log_manager = LogManager::getInstance();
  // game_over is set before anything stops; the recording is ended with the frame count while the
  // log is still open.
  game_over = true;
  Recording::getInstance().stop(frame_number);
  if (platform::endTimerResolution(TIMER_RESOLUTION_MS) == platform::TIMER_NO_CANDO)
    log_manager.writeLog(
        1, "GameManager()::shutDown(): Warning! timeEndPeriod() cannot accept 1 msec.");

  // Walks in reverse registration order, shutting down each subsystem the current settings want,
  // the mirror of the start order.
  for (auto it = subsystems.rbegin(); it != subsystems.rend(); ++it) {
    if (!isWanted(*it))
      continue;
    it->manager().shutDown();
    log_manager.writeLog(1, "%s stopped", capitalized(it->name).c_str());
  }

  // The closing banner belongs in the log; after a start-up that never opened one it
  // would only clutter the terminal.
  if (log_manager.isStarted()) {
    log_manager.writeLog("****************************************************");
    log_manager.writeLog("** Game engine stopped **");
    log_manager.shutDown();
  }
  // The base shut-down comes last, after the log is closed.
  Manager::shutDown();
}

void GameManager::run() {
  LogManager &log_manager = LogManager::getInstance();
  // The wanted list, max_frames and the replay mode are fixed when the loop begins; changes made
  // during the run are first seen by the next run.
  const std::vector<Subsystem> active = wantedSubsystems(subsystems);
  const int max_frames = Config::getInstance().getMaxFrames();
  Recording &recording = Recording::getInstance();
  const bool replaying = recording.getMode() == Recording::REPLAYING;
  Clock clock;
  log_manager.writeLog(1, "GameManager::run(): starting game loop");
  game_over = false;
  step_count = 0;
  // Oversleep from the previous frame is taken off this frame's budget.
  long int adjust = 0; // microseconds overslept in the previous frame

  do {
    clock.delta();
    for (const Subsystem &subsystem : active)
      if (subsystem.before_step != nullptr)
        subsystem.before_step();
    // The step event goes to this manager's own onEvent; subsystems act through the hooks around
    // it.
    const EventStep step(step_count);
    onEvent(&step);
    for (const Subsystem &subsystem : active)
      if (subsystem.after_step != nullptr)
        subsystem.after_step(clock, frame_time);

    // E.g. frame_time 33 gives a budget of 33000 us, against which the split() readings are
    // compared.
    const long int frame_us = static_cast<long int>(frame_time) * 1000;
    for (const Subsystem &subsystem : active)
      if (subsystem.use_spare_time != nullptr)
        subsystem.use_spare_time(frame_us - clock.split() - adjust);

    const long int split = clock.split();
    // E.g. budget 33000, split 20000, adjust 1500 gives remaining 11500: an 11 ms sleep; if 12800
    // us then pass, adjust becomes 12800 - 11500 = 1300 for the next frame.
    const long int remaining = frame_us - split - adjust;
    if (replaying) {
      adjust = 0; // a replay runs as fast as it can
    } else if (remaining > 0) {
      const long int before = clock.split();
      // Integer division drops the sub-millisecond part, so 11500 us sleeps 11 ms; the undersleep
      // makes adjust negative, and it is clamped to 0 below.
      platform::sleepMilliseconds(remaining / 1000);
      const long int after = clock.split();
      adjust = after - before - remaining;
      if (adjust < 0)
        adjust = 0;
    } else {
      // The warning is skipped for frame_time 0, on the first step, and when the previous frame's
      // oversleep helped use up the budget; after an overrun adjust is 0, so the next overrun
      // warns again.
      if (adjust == 0 && frame_time > 0 && step_count > 0)
        log_manager.writeLog("GameManager::run(): Can't keep up! frame_time %d ms, split %d ms",
                             frame_time, static_cast<int>(split / 1000));
      adjust = 0;
    }
    // Collected log lines are written and the recording flushed once per frame, after the sleep.
    log_manager.writeCollectedLines();
    recording.flush();
    // step_count restarts with each run, while frame_number keeps counting, and is incremented
    // before the replay check, which is given the number of frames completed.
    step_count++;
    frame_number++;
    if (recording.isReplayFinished(frame_number)) {
      log_manager.writeLog("GameManager::run(): end of the replay at frame %lld", frame_number);
      game_over = true;
    }
    // E.g. max_frames 3 ends the loop after steps 0, 1 and 2 of this run.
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
