#include "items/Weapon.h"

// Weapon is a plain record; this file keeps the one-source-per-class layout.
