#pragma once

#include <zintar/grid/Grid.h>
#include <zintar/grid/Random.h>

namespace zn {

/// Cellular-automaton caves: a width x height map, true for floor. Random walls are smoothed
/// into rounded caverns, then every cavern is joined to the others by a tunnel (small
/// pockets are filled in instead), so that every floor cell can be reached from every other
/// through the four orthogonal neighbours. The outer rim is wall.
///
/// All three generators share these rules: the map depends only on the sizes and on the
/// numbers drawn from random, so the same seed gives the same map; at least a fifth of the
/// cells are floor; every floor cell is 4-connected to every other. A negative size counts
/// as 0. A map too small for a rim around a fifth of floor (less than 3 cells across, or
/// 3 x 3 and 3 x 4) is all floor.
Grid<bool> generateCaves(int width, int height, Random &random);

/// Rooms and corridors: the map is split in two again and again (a binary space partition)
/// until the parts are room-sized, each part gets a rectangular room, and the two halves of
/// every split are joined by an L-shaped corridor between their nearest rooms. True for
/// floor; same rules as generateCaves().
Grid<bool> generateRooms(int width, int height, Random &random);

/// Drunkard's walk: walkers start on the floor and stumble through the rock one orthogonal
/// step at a time, digging as they go, until about two fifths of the inside is open. Gives
/// winding, organic passages. True for floor; same rules as generateCaves().
Grid<bool> generateDrunkardWalk(int width, int height, Random &random);

} // namespace zn
