/*
 * Sets up the life picture as spectral at altitude 4, centred on the world's boundary at build
 * time, and hidden until shown.
 */
#include "hud/LifeGetSprite.h"

#include <zintar/world/WorldManager.h>

LifeGetSprite::LifeGetSprite() {
  setAltitude(4);
  setSprite("life");
  setSolidness(zn::SPECTRAL);
  const zn::Box boundary = zn::WorldManager::getInstance().getBoundary();
  setPosition(zn::Vector(boundary.getHorizontal() * 0.5f, boundary.getVertical() * 0.5f));
  setVisible(false);
}
