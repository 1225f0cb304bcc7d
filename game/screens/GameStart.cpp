#include "screens/GameStart.h"

#include "GameSession.h"
#include "actors/SwordGuy.h"
#include "events/EventWeapon.h"
#include "hud/AttkDisplay.h"
#include "hud/DrbltyDisplay.h"
#include "hud/HudBands.h"
#include "hud/LifeDisplay.h"
#include "hud/Points.h"
#include "items/Chest.h"
#include "rooms/MapPiece.h"
#include "rooms/RoomRegistry.h"
#include "screens/EndScreen.h"
#include "screens/FramedText.h"
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/effects/Pause.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>

#include <algorithm>
#include <string>

GameStart::GameStart() {
  setType("GameStart");
  setSprite("gamestart");
  setLocation(zn::ViewObjectLocation::CENTER_CENTER);
  registerInterest(zn::KEYBOARD_EVENT);
}

int GameStart::eventHandler(const zn::Event *p_event) {
  // Steps arm a reopened screen; like every event but the keyboard they are not handled.
  if (p_event->getType() == zn::STEP_EVENT) {
    armed = reopened;
    return 0;
  }
  if (p_event->getType() != zn::KEYBOARD_EVENT)
    return 0;
  const zn::EventKeyboard *p_keyboard = dynamic_cast<const zn::EventKeyboard *>(p_event);
  if (p_keyboard == nullptr)
    return 0;
  if (reopened && (p_keyboard->getKeyboardAction() != zn::KEY_PRESSED || !armed))
    return 1;
  // Any action counts: a P already held when the screen comes up starts play too.
  if (p_keyboard->getKey() == zn::Key::P)
    start();
  else if (p_keyboard->getKey() == zn::Key::Q)
    zn::GameManager::getInstance().setGameOver(true);
  return 1;
}

int GameStart::draw() {
  // The position is in the view (a view object's); the picture goes where the view shows
  // that point, which differs from the world's point when the view does not start at (0, 0).
  zn::Animation picture = getAnimation();
  int result = picture.draw(zn::viewToWorld(getPosition()));
  setAnimation(picture, false);
  if (GameSession::getInstance().gameOverScreen())
    result += drawScores();
  return result;
}

void GameStart::reopen() {
  reopened = true;
  armed = false;
  if (!steps_registered)
    steps_registered = registerInterest(zn::STEP_EVENT) == 0;
  setActive(true);
}

namespace {

bool sameEntries(const std::vector<ScoreEntry> &a, const std::vector<ScoreEntry> &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ScoreEntry &x, const ScoreEntry &y) {
                      return x.points == y.points && x.floor == y.floor && x.date == y.date;
                    });
}

} // namespace

void GameStart::refreshScoreLines(const HighScores &scores) {
  if (score_lines_built && sameEntries(scores.entries(), shown_scores))
    return;
  shown_scores = scores.entries();
  score_lines_built = true;
  const std::vector<std::string> rows = scoreRows(scores);
  score_title = rows.empty() ? "HIGH SCORES: no runs yet" : "HIGH SCORES";
  score_lines.clear();
  for (std::size_t i = 0; i < rows.size(); i += 2) {
    std::string row = rows[i];
    if (i + 1 < rows.size())
      row += "    " + rows[i + 1];
    score_lines.push_back(row);
  }
}

// Two runs to a row, best first, under the title; rows below the view's edge are cut off,
// so a small view shows the best runs.
int GameStart::drawScores() {
  refreshScoreLines(GameSession::getInstance().scores());
  const zn::Vector centre = zn::viewToWorld(getPosition());
  const zn::Sprite *p_sprite = getAnimation().getSprite();
  const int below_title =
      p_sprite == nullptr ? 2 : p_sprite->getHeight() - p_sprite->getHeight() / 2;
  float y = centre.getY() + static_cast<float>(below_title);
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  int result = display.drawString(zn::Vector(centre.getX(), y), score_title, zn::CENTER_JUSTIFIED,
                                  zn::YELLOW);
  for (const std::string &line : score_lines) {
    y += 1;
    result +=
        display.drawString(zn::Vector(centre.getX(), y), line, zn::CENTER_JUSTIFIED, zn::WHITE);
  }
  return result;
}

void GameStart::start() {
  GameSession::getInstance().startRun();
  MapPiece *p_first_room = new MapPiece(FIRST_ROOM);
  RoomRegistry::getInstance().addRoom(p_first_room);

  SwordGuy *p_player = new SwordGuy(p_first_room->getStartX(), p_first_room->getStartY());
  // The first sword must lie where the knight can walk to it.
  new Chest(*p_player);

  new Points();
  zn::ViewObject *p_attack = new AttkDisplay();
  p_attack->setLocation(zn::ViewObjectLocation::TOP_CENTER);
  p_attack->setViewString("atk");
  p_attack->setColor(zn::Color::RED);
  p_attack->registerInterest(WEAPON_EVENT);
  p_attack->setValue(1);
  zn::ViewObject *p_durability = new DrbltyDisplay();
  p_durability->setLocation(zn::ViewObjectLocation::TOP_RIGHT);
  p_durability->setViewString("drblty");
  p_durability->setColor(zn::Color::GREEN);
  p_durability->registerInterest(WEAPON_EVENT);
  p_durability->setValue(0);
  new LifeDisplay();

  // Inactive: no longer drawn and no further events, so later P and Q reach the player.
  setActive(false);
}

namespace {

const char *const SPRITE_DIR = "../torvsprites/";
const char *const MAP_DIR = "../torvsprites/map-spr/";
const char *const WALL_DIR = "../torvsprites/map-spr/collidables/";
const char *const SOUND_DIR = "../torvsounds/";

// The wall pieces, in load order.
const char *const WALL_IDS[] = {"0A", "0B", "2A", "2B", "2C", "2D", "2E", "3A", "3B", "3C",
                                "4A", "4B", "4C", "4D", "5A", "5B", "6A", "6B", "6C", "9A"};

struct Asset {
  const char *label;
  const char *file;
};

const Asset SPRITES[] = {
    {"chest", "chest-spr.txt"},     {"attack", "attack-spr.txt"},
    {"block", "block-spr.txt"},     {"bat", "bat-spr.txt"},
    {"skull", "skull-spr.txt"},     {"fireball", "fireball-spr.txt"},
    {"knight", "knight-spr.txt"},   {"coin", "coin-spr.txt"},
    {"player", "player-spr.txt"},   {"life", "life-spr.txt"},
    {"powerup", "powerup-spr.txt"}, {"gamestart", "gamestart-spr.txt"},
};

const Asset SOUNDS[] = {
    {"dead", "explosion-sound.wav"},  {"sword", "sword-sound.wav"},
    {"coin", "coin-sound.wav"},       {"pUp", "powerUp-sound.wav"},
    {"pDown", "powerDown-sound.wav"}, {"gameover", "gameover-sound.wav"},
};

} // namespace

// Loads every sprite, sound and the music under its label. A failed load is reported by
// the resource manager and the game goes on without that asset.
void loadResources() {
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  for (int room = 0; room <= 10; room++) {
    const std::string name = "corridor-" + std::to_string(room);
    resources.loadSprite(MAP_DIR + name + ".txt", name);
  }
  for (const char *id : WALL_IDS) {
    const std::string name = std::string("collidable-") + id;
    resources.loadSprite(WALL_DIR + name + ".txt", name);
  }
  for (const Asset &sprite : SPRITES)
    resources.loadSprite(SPRITE_DIR + std::string(sprite.file), sprite.label);
  for (const Asset &sound : SOUNDS)
    resources.loadSound(SOUND_DIR + std::string(sound.file), sound.label);
  resources.loadMusic(SOUND_DIR + std::string("spookyBackground-music.wav"), "game_music");
}

// The HUD's own rows (with hud_rows), the pause key and the start screen.
void populateWorld() {
  GameSession::getInstance().loadSettings();
  HudBands::reserve(GameSession::getInstance().hudRows());
  new zn::Pause(zn::Key::RIGHT_SHIFT);
  new GameStart();
}
