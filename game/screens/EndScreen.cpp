#include "screens/EndScreen.h"

#include "screens/GameStart.h"
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

#include <cstdio>
#include <utility>

namespace {

// Fixed widths keep the columns aligned: rank 3 prints as " 3" and 1200 points as "  1200", so
// ranks up to two digits and points up to six digits line up.
std::string scoreRow(int rank, const ScoreEntry &entry) {
  char text[80];
  std::snprintf(text, sizeof(text), "%2d. %6d points  floor %3d  %s", rank, entry.points,
                entry.floor, entry.date.c_str());
  return text;
}

// GameStart::start makes the start screen inactive, so an earlier one is looked for among the
// inactive objects. Null means none is left and a new one must be made.
GameStart *findStartScreen() {
  const zn::ObjectList &objects =
      zn::WorldManager::getInstance().getSceneGraph().inactiveObjectList();
  for (zn::ObjectListIterator it(&objects); !it.isDone(); it.next())
    if (GameStart *p_start = dynamic_cast<GameStart *>(it.currentObject()))
      return p_start;
  return nullptr;
}

} // namespace

std::vector<std::string> scoreRows(const HighScores &scores) {
  std::vector<std::string> rows;
  int rank = 1;
  for (const ScoreEntry &entry : scores.entries())
    rows.push_back(scoreRow(rank++, entry));
  return rows;
}

EndScreen::EndScreen(const ScoreEntry &run, const RunRecord &record, int rank)
    : highlighted_line(-1) {
  setType("EndScreen");
  setSolidness(zn::SPECTRAL);
  setAltitude(zn::MAX_ALTITUDE);
  registerInterest(zn::KEYBOARD_EVENT);
  registerInterest(zn::STEP_EVENT);

  std::vector<std::string> lines;
  lines.push_back("GAME OVER");
  lines.push_back("");
  lines.push_back("points " + std::to_string(run.points) + "     floor " +
                  std::to_string(run.floor));
  const std::string sword =
      record.best_sword.empty()
          ? "none"
          : record.best_sword + " (atk " + std::to_string(record.best_attack) + ")";
  lines.push_back("best sword " + sword + "     coins taken " + std::to_string(record.coins));
  lines.push_back(rank > 0 ? "a new high score: number " + std::to_string(rank)
                           : "not among the ten best runs");
  lines.push_back("");
  lines.push_back("HIGH SCORES");
  const std::vector<std::string> rows = scoreRows(GameSession::getInstance().scores());
  if (rank > 0)
    highlighted_line = static_cast<int>(lines.size()) + rank - 1;
  lines.insert(lines.end(), rows.begin(), rows.end());
  if (rows.empty())
    lines.push_back("no runs yet");
  lines.push_back("");
  lines.push_back("P  start screen        Q  quit");
  panel = FramedText(std::move(lines));
}

int EndScreen::eventHandler(const zn::Event *p_e) {
  if (p_e->getType() == zn::STEP_EVENT) {
    // Objects made by play after the run ended (a fireball fired in the same step) go too.
    GameSession::clearPlay();
    return 1;
  }
  if (p_e->getType() != zn::KEYBOARD_EVENT)
    return 0;
  const zn::EventKeyboard *p_keyboard = dynamic_cast<const zn::EventKeyboard *>(p_e);
  if (p_keyboard == nullptr || p_keyboard->getKeyboardAction() != zn::KEY_PRESSED)
    return 1;
  if (p_keyboard->getKey() == zn::Key::P)
    backToStart();
  else if (p_keyboard->getKey() == zn::Key::Q)
    zn::GameManager::getInstance().setGameOver(true);
  return 1;
}

void EndScreen::backToStart() {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  // Without this guard, two presses of P before the deletion takes effect would reopen or make a
  // start screen twice.
  if (world.isMarkedForDelete(this))
    return;
  world.markForDelete(this);
  if (GameStart *p_start = findStartScreen())
    p_start->reopen();
  else
    new GameStart();
}

int EndScreen::draw() {
  const zn::Box view = zn::WorldManager::getInstance().getView();
  const zn::Vector centre =
      zn::viewToWorld(zn::Vector(view.getHorizontal() * 0.5f, view.getVertical() * 0.5f));
  return panel.draw(centre.getX(), centre.getY(), 0, highlighted_line);
}
