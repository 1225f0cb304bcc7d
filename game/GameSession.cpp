/*
 * Keeps the game's own settings, the high-score table and the current run's record in one shared
 * instance. loadSettings fills the settings from the engine's configuration text, and scores reads
 * the table from the chosen file the first time it is asked for. During play, noteCoin and
 * noteWeapon add to the record. endRun either ends the program or scores the run, clears the play
 * objects through clearPlay and opens the end screen. startRun resets the record and the run flags
 * for the next run.
 */
#include "GameSession.h"

#include "hud/HudBands.h"
#include "hud/LifeGetSprite.h"
#include "hud/Points.h"
#include "items/Weapon.h"
#include "rooms/RoomRegistry.h"
#include "screens/EndScreen.h"
#include "screens/GameStart.h"
#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>
#include <zintar/core/Platform.h>
#include <zintar/objects/Object.h>
#include <zintar/resources/Music.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sound.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>

namespace {

const char *const SCORE_FILE_NAME = "torv-scores.txt";

// Most HUD rows the setting may ask for at each end.
constexpr int MAX_HUD_ROWS = 100;

// A whole number from 0 to MAX_HUD_ROWS, or -1.
int parseHudRows(const std::string &text) {
  // Rejects empty text, more than three characters or any non-digit, so no sign gets through:
  // "042" gives 42, "101" passes here but fails the range check, and "1000" fails here. Three
  // digits can never overflow stoi.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const int rows = std::stoi(text);
  return rows <= MAX_HUD_ROWS ? rows : -1;
}

// The folder of the settings file, with its slash; "" for the working directory.
std::string settingsFolder() {
  // With ZINTAR_CONFIG="conf/game.cfg" the folder is "conf/"; a path without a slash gives the
  // working directory.
  const char *p_config = std::getenv("ZINTAR_CONFIG");
  if (p_config == nullptr || *p_config == '\0')
    return "";
  const std::string path(p_config);
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The score shown at the top left, or 0 without one.
int currentPoints() {
  const zn::ObjectList &objects =
      zn::WorldManager::getInstance().getSceneGraph().activeObjectList();
  // Returns the value of the first Points object met in the active list.
  for (zn::ObjectListIterator it(&objects); !it.isDone(); it.next())
    if (const Points *p_points = dynamic_cast<const Points *>(it.currentObject()))
      return p_points->getValue();
  return 0;
}

// Objects that outlive a run.
bool outlivesTheRun(const zn::Object *p_o) {
  const std::string type = p_o->getType();
  // The life sprite goes with its display, which deletes it.
  return type == "Pause" || dynamic_cast<const GameStart *>(p_o) != nullptr ||
         dynamic_cast<const HudBands *>(p_o) != nullptr ||
         dynamic_cast<const EndScreen *>(p_o) != nullptr ||
         dynamic_cast<const LifeGetSprite *>(p_o) != nullptr;
}

void markAll(const zn::ObjectList &objects) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  for (zn::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    zn::Object *p_o = it.currentObject();
    // Objects already marked are skipped, so none is marked twice.
    if (!outlivesTheRun(p_o) && !world.isMarkedForDelete(p_o))
      world.markForDelete(p_o);
  }
}

} // namespace

GameSession::GameSession() {
  // This default file is replaced by a high_score_file setting in loadSettings.
  high_score_file = settingsFolder() + SCORE_FILE_NAME;
}

GameSession &GameSession::getInstance() {
  // A function-local static, built on the first call and shared by every caller.
  static GameSession session;
  return session;
}

void GameSession::loadSettings() {
  const std::string text = zn::Config::getInstance().getConfigText();
  if (text.empty())
    return;
  zn::match(text, "");
  const std::string over = zn::match("", "game_over_screen");
  // An absent key keeps its default, and any value other than "true" sets the flag false.
  if (!over.empty())
    game_over_screen = (over == "true");
  const std::string inside = zn::match("", "keep_inside_world");
  if (!inside.empty())
    keep_inside_world = (inside == "true");
  const std::string rows = zn::match("", "hud_rows");
  // Unlike the two flags, hud_rows falls back to 0 whenever the key is absent.
  hud_rows = rows.empty() ? 0 : parseHudRows(rows);
  if (hud_rows < 0) {
    zn::LogManager::getInstance().writeLog(
        "GameSession::loadSettings(): Warning! hud_rows '%s' is not a whole number from 0 "
        "to %d; no HUD rows are kept",
        rows.c_str(), MAX_HUD_ROWS);
    hud_rows = 0;
  }
  const std::string file = zn::match("", "high_score_file");
  if (!file.empty())
    high_score_file = file;
}

const HighScores &GameSession::scores() {
  // Read only once; later calls return the cached table.
  if (!scores_loaded) {
    table = HighScores::load(high_score_file);
    scores_loaded = true;
  }
  return table;
}

void GameSession::startRun() {
  record = RunRecord();
  run_over = false;
  clearing = false;
}

void GameSession::noteCoin() {
  record.coins++;
}

void GameSession::noteWeapon(const Weapon &weapon) {
  // The first weapon noted is always kept. After that, only a strictly higher attack replaces it,
  // so ties keep the earlier name.
  if (record.best_sword.empty() || weapon.attack > record.best_attack) {
    record.best_sword = weapon.name;
    record.best_attack = weapon.attack;
  }
}

void GameSession::endRun() {
  if (run_over)
    return;
  run_over = true;
  if (!game_over_screen) {
    zn::GameManager::getInstance().setGameOver(true);
    return;
  }
  ScoreEntry entry;
  entry.points = currentPoints();
  entry.floor = RoomRegistry::getInstance().getFloor();
  entry.date = HighScores::dateOf(zn::platform::calendarTime());
  // Loads the table from the file before the entry is added, so saving keeps the scores already
  // there.
  scores();
  const int rank = table.add(entry);
  // The file is rewritten only when add returns a positive rank.
  if (rank > 0)
    table.save(high_score_file);
  zn::LogManager::getInstance().writeLog("GameSession::endRun(): game over: %d points, floor %d",
                                         entry.points, entry.floor);

  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  if (zn::Music *p_music = resources.getMusic("game_music"))
    p_music->stop();
  if (zn::Sound *p_sting = resources.getSound("gameover"))
    p_sting->play();

  // Set before clearPlay so that the destructors of the deleted stances make no new knight.
  clearing = true;
  clearPlay();
  RoomRegistry::getInstance().reset();
  // Made after the marking pass, so the new screen is not marked along with the rest.
  new EndScreen(entry, record, rank);
}

void GameSession::clearPlay() {
  zn::SceneGraph &scene = zn::WorldManager::getInstance().getSceneGraph();
  // Marking changes neither list, so both are walked in place.
  markAll(scene.activeObjectList());
  markAll(scene.inactiveObjectList());
}
