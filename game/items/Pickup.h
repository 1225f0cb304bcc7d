#pragma once

#include <zintar/display/Color.h>
#include <zintar/objects/Object.h>

#include <string>

// An item the player takes once by touching it (a coin, a power-up): soft, deleted when taken
// or when it leaves the world, and bursting into particles of its colour when it goes.
class Pickup : public zn::Object {
public:
  // Bursts into particles of the burst colour, except while the world shuts down or the game
  // clears the room for the end screen.
  ~Pickup() override;
  int eventHandler(const zn::Event *p_e) override;

protected:
  // A soft object drawn with the given sprite and of the given type.
  Pickup(const std::string &sprite, const std::string &type);
  // What the player's touch does: the item's own event and sound.
  virtual void onTaken() = 0;
  // The colour of the particles it bursts into.
  void setBurstColor(zn::Color color) { burst_color = color; }

private:
  bool taken = false;
  zn::Color burst_color = zn::WHITE;
};
