#pragma once

#include <zintar/objects/ViewObject.h>

// The score at the top left. Each coin adds 5; reaching a multiple of 25 gives one life.
class Points : public zn::ViewObject {
public:
  Points();
  int eventHandler(const zn::Event *p_e) override;

private:
  bool life_armed;
};
