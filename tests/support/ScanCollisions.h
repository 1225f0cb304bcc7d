#pragma once

#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>

namespace zn_test {

// The slow reference for the world's collision query: every solid object of the scene
// graph is tested, in the solid list's order. WorldManager::getCollisions must give the
// same objects in the same order, which the world tests and the world benchmark check.
zn::ObjectList scanCollisions(const zn::Object *p_o, zn::Vector where);

// WorldManager::moveObject with its collisions found by scanCollisions: the same
// collision events, sliding and refusals, and the "zn-out" event; it does not move the
// view after a followed object. 0 when moved, -1 when refused.
int scanMoveObject(zn::Object *p_o, zn::Vector where);

// The moving part of WorldManager::update through scanMoveObject: every active object
// moves to its predicted position, follows its path and accelerates. Objects marked for
// deletion are left to the next WorldManager::update.
void scanUpdate();

} // namespace zn_test
