#pragma once

#include <zintar/core/Event.h>

// How a collision event concerns an item that the player takes by touching it.
enum class Touch {
  NONE,   // not a collision event: the item goes on with its other events
  OTHER,  // a collision without the player, or after the item was taken: handled, nothing to do
  PLAYER, // the player's touch while the item still has something to give
};

// Reads the event for an item that has something to give while `available` is true.
Touch touchOf(const zn::Event *p_e, bool available);

// The same for an item that acts once: the first touch by the player sets `taken`, and
// later ones (again before the end of the frame, while the item waits for its deletion)
// are OTHER.
Touch takeOnce(const zn::Event *p_e, bool &taken);
