#include "GenEnemies.h"

#include "objects/Object.h"

void genEnemies() {}

void placeObject(zn::Object *, int) {}
