#pragma once

#include <zintar/objects/ViewObject.h>

// Shows the durability of the last weapon announced by a "weapon" event.
class DrbltyDisplay : public zn::ViewObject {
public:
  int eventHandler(const zn::Event *p_e) override;
};
