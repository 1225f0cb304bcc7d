#include "screens/EndScreen.h"

#include "screens/GameStart.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

#include <algorithm>
#include <cstdio>

namespace {

std::string scoreRow(int rank, const ScoreEntry &entry) {
  char text[80];
  std::snprintf(text, sizeof(text), "%2d. %6d points  floor %3d  %s", rank, entry.points,
                entry.floor, entry.date.c_str());
  return text;
}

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

FrameGlyphs frameGlyphs() {
  if (zn::DisplayManager::getInstance().getCharset() == zn::Charset::CP437 &&
      zn::Config::getInstance().getViewFrameStyle() == zn::VIEW_FRAME_LINES)
    return {'\xda', '\xbf', '\xc0', '\xd9', '\xc4', '\xb3'};
  return {'+', '+', '+', '+', '-', '|'};
}

int drawFramedLines(float centre_x, float centre_y, const std::vector<std::string> &lines,
                    int red_line, int yellow_line) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  std::size_t widest = 0;
  for (const std::string &line : lines)
    widest = std::max(widest, line.size());
  const int inner_width = static_cast<int>(widest) + 4;
  const int height = static_cast<int>(lines.size()) + 2;
  const float left = centre_x - static_cast<float>(inner_width / 2) - 1;
  const float top = centre_y - static_cast<float>(height / 2);
  const FrameGlyphs glyphs = frameGlyphs();
  const std::string across(static_cast<std::size_t>(inner_width), glyphs.across);
  const std::string blank(static_cast<std::size_t>(inner_width), ' ');
  int result = 0;
  const zn::Vector corner(left, top);
  result += display.drawString(corner, glyphs.top_left + across + glyphs.top_right,
                               zn::LEFT_JUSTIFIED, zn::WHITE);
  result += display.drawString(zn::Vector(left, top + static_cast<float>(height - 1)),
                               glyphs.bottom_left + across + glyphs.bottom_right,
                               zn::LEFT_JUSTIFIED, zn::WHITE);
  for (int i = 0; i < static_cast<int>(lines.size()); i++) {
    const float y = top + 1 + static_cast<float>(i);
    // Blanks first, so nothing of the room shows through the panel.
    result += display.drawString(zn::Vector(left, y), glyphs.down + blank + glyphs.down,
                                 zn::LEFT_JUSTIFIED, zn::WHITE);
    const zn::Color color = i == red_line ? zn::RED : i == yellow_line ? zn::YELLOW : zn::WHITE;
    const std::string &line = lines[static_cast<std::size_t>(i)];
    const float x =
        left + 1 + static_cast<float>((inner_width - static_cast<int>(line.size())) / 2);
    result += display.drawString(zn::Vector(x, y), line, zn::LEFT_JUSTIFIED, color);
  }
  return result;
}

EndScreen::EndScreen(const ScoreEntry &run, const RunRecord &record, int rank)
    : highlighted_line(-1) {
  setType("EndScreen");
  setSolidness(zn::SPECTRAL);
  setAltitude(zn::MAX_ALTITUDE);
  registerInterest(zn::KEYBOARD_EVENT);
  registerInterest(zn::STEP_EVENT);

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
  return drawFramedLines(centre.getX(), centre.getY(), lines, 0, highlighted_line);
}
