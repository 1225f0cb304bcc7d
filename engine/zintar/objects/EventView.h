#pragma once

#include <string>

#include <zintar/core/Event.h>

namespace zn {

inline const std::string VIEW_EVENT = "zn-view";

/// Changes the value shown by the view objects whose view string equals the tag:
/// adds the value when delta is true, replaces it otherwise.
class EventView : public Event {
public:
  EventView();
  EventView(std::string new_tag, int new_value, bool new_delta);
  ~EventView() override;

  void setTag(std::string new_tag);
  std::string getTag() const;
  void setValue(int new_value);
  int getValue() const;
  void setDelta(bool new_delta);
  bool getDelta() const;

private:
  std::string tag;
  int value;
  bool delta;
};

} // namespace zn
