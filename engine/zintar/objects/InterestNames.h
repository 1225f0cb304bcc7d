#pragma once

#include <string>

namespace zn {

/// The event names objects are registered for, each held once for the whole program:
/// an object keeps the small number of a name in place of a copy of it. Each number
/// counts its holders. A name no object holds any more is kept idle, so that taking it
/// again allocates nothing; only a few idle names are kept (64), and the rest are forgotten,
/// so names made up while the game runs do not pile up. Used on the game's thread only.
class InterestNames {
public:
  /// The number of the name, with one more holder; an idle name gets its old number back,
  /// a new name a free number.
  static int hold(const std::string &name);
  /// One holder fewer for the number; the name becomes idle (or is forgotten, when enough
  /// names are idle) when none is left. Nothing for a number not held.
  static void release(int number);
  /// The number of a name held now, or -1.
  static int find(const std::string &name);
  /// The name of a number held now, or "" for any other number.
  static const std::string &nameOf(int number);
  /// How many names are held now.
  static int getCount();
};

} // namespace zn
