/*
 * Runs the title screen and sets up the first run. On the title screen, P builds the first room,
 * the knight, a chest and the HUD, then deactivates the screen, and Q ends the game. loadResources
 * registers every sprite, sound and the music under the labels that other code asks for.
 * populateWorld puts the pause handler and the title screen into the world.
 */
#include "GameStart.h"

#include "AttkDisplay.h"
#include "Chest.h"
#include "DrbltyDisplay.h"
#include "EventWeapon.h"
#include "LifeDisplay.h"
#include "MapPiece.h"
#include "Points.h"
#include "RoomRegistry.h"
#include "SwordGuy.h"
#include <zintar/core/GameManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/effects/Pause.h>
#include <zintar/resources/ResourceManager.h>

#include <string>

GameStart::GameStart() {
  setType("GameStart");
  setSprite("gamestart");
  setLocation(zn::ViewObjectLocation::CENTER_CENTER);
  registerInterest(zn::KEYBOARD_EVENT);
}

int GameStart::eventHandler(const zn::Event *p_event) {
  if (p_event->getType() != zn::KEYBOARD_EVENT)
    return 0;
  const zn::EventKeyboard *p_keyboard = dynamic_cast<const zn::EventKeyboard *>(p_event);
  if (p_keyboard == nullptr)
    return 0;
  // Any action counts: a P already held when the screen comes up starts play too.
  if (p_keyboard->getKey() == zn::Key::P)
    start();
  else if (p_keyboard->getKey() == zn::Key::Q)
    zn::GameManager::getInstance().setGameOver(true);
  // Claims every keyboard event while the screen is active, including keys other than P and Q.
  return 1;
}

int GameStart::draw() {
  return zn::Object::draw();
}

void GameStart::start() {
  MapPiece *p_first_room = new MapPiece(FIRST_ROOM);
  // The first room is registered with the room registry before the knight is placed in it.
  RoomRegistry::getInstance().addRoom(p_first_room);

  // The knight starts at the room's entry point, which for the first room is the centre of the
  // world.
  new SwordGuy(p_first_room->getStartX(), p_first_room->getStartY());
  new Chest();

  new Points();
  zn::ViewObject *p_attack = new AttkDisplay();
  p_attack->setLocation(zn::ViewObjectLocation::TOP_CENTER);
  p_attack->setViewString("atk");
  p_attack->setColor(zn::Color::RED);
  p_attack->registerInterest(WEAPON_EVENT);
  // The HUD shows 1 attack and 0 durability until a weapon event updates them.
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

// Pairs a label with the file it is loaded from, relative to its folder.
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
    {"dead", "explosion-sound.wav"}, {"sword", "sword-sound.wav"},     {"coin", "coin-sound.wav"},
    {"pUp", "powerUp-sound.wav"},    {"pDown", "powerDown-sound.wav"},
};

} // namespace

// Loads every sprite, sound and the music under its label. A failed load is reported by
// the resource manager and the game goes on without that asset.
void loadResources() {
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  // Rooms 0 to 10 give the labels corridor-0 to corridor-10, which match the backgrounds MapPiece
  // picks; for example, corridor-3 is read from ../torvsprites/map-spr/corridor-3.txt.
  for (int room = 0; room <= 10; room++) {
    const std::string name = "corridor-" + std::to_string(room);
    resources.loadSprite(MAP_DIR + name + ".txt", name);
  }
  for (const char *id : WALL_IDS) {
    // For example, the label "collidable-2A" comes from collidable-2A.txt in the wall folder.
    const std::string name = std::string("collidable-") + id;
    resources.loadSprite(WALL_DIR + name + ".txt", name);
  }
  // These labels are the names that setSprite uses elsewhere, such as "coin" and "bat".
  for (const Asset &sprite : SPRITES)
    resources.loadSprite(SPRITE_DIR + std::string(sprite.file), sprite.label);
  for (const Asset &sound : SOUNDS)
    resources.loadSound(SOUND_DIR + std::string(sound.file), sound.label);
  // Loaded as "game_music", the label that endRun stops at game over.
  resources.loadMusic(SOUND_DIR + std::string("spookyBackground-music.wav"), "game_music");
}

// The pause key and the start screen.
void populateWorld() {
  // The pause is bound to the Right Shift key.
  new zn::Pause(zn::Key::RIGHT_SHIFT);
  new GameStart();
}
