#pragma once

#include <zintar/objects/ViewObject.h>

// Shows the attack of the last weapon announced by a "weapon" event.
class AttkDisplay : public zn::ViewObject {
public:
  int eventHandler(const zn::Event *p_e) override;
};
