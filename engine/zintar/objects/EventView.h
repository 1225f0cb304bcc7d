#pragma once

#include <string>

#include <zintar/core/Event.h>

namespace zn {

/// Type of EventView.
inline const std::string VIEW_EVENT = "zn-view";

/// Changes the value shown by the view objects whose view string equals the tag:
/// adds the value when delta is true, replaces it otherwise.
class EventView : public Event {
public:
  /// An event of an empty tag that sets the value 0.
  EventView();
  /// An event for the view objects of this tag.
  EventView(std::string new_tag, int new_value, bool new_delta);
  ~EventView() override;

  ///@{
  /// The view string of the view objects to change.
  void setTag(std::string new_tag);
  std::string getTag() const;
  ///@}
  ///@{
  /// The number added or put in place.
  void setValue(int new_value);
  int getValue() const;
  ///@}
  ///@{
  /// True adds the value, false replaces the shown value by it.
  void setDelta(bool new_delta);
  bool getDelta() const;
  ///@}

private:
  std::string tag;
  int value;
  bool delta;
};

} // namespace zn
