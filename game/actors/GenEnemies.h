#pragma once

// Spawns the enemies of a new floor (the floor count of the room registry, already advanced).
void genEnemies();
