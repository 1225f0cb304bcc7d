#pragma once

#include <string>

#include <zintar/display/Color.h>
#include <zintar/objects/Object.h>

namespace zn {

/// The nine places on the screen, row by row.
enum ViewObjectLocation : int {
  TOP_LEFT = 0,  ///< top row, left
  TOP_CENTER,    ///< top row, centre
  TOP_RIGHT,     ///< top row, right
  CENTER_LEFT,   ///< middle row, left
  CENTER_CENTER, ///< middle row, centre
  CENTER_RIGHT,  ///< middle row, right
  BOTTOM_LEFT,   ///< bottom row, left
  BOTTOM_CENTER, ///< bottom row, centre
  BOTTOM_RIGHT,  ///< bottom row, right
};

/// The view attributes, indexing the view modified flags; the name followed by a
/// comma selects the attribute when serializing.
enum ViewObjectAttribute : int {
  VIEW_STRING = 0, ///< the label
  VALUE,           ///< the number
  BORDER,          ///< whether a frame is drawn
  COLOR,           ///< the colour
  LOCATION,        ///< the place on the screen
  DRAW_VALUE,      ///< whether the number is drawn
};

/// Number of view attributes (and view modified flags).
constexpr int VIEW_ATTR_COUNT = 6;

/// A head-up-display line: a label and optionally a number, fixed to a place on
/// the screen (its position is in view coordinates), optionally framed, drawn over
/// everything, the world included. "zn-view" events carrying its label change its number.
///
/// Its size: the text is the label, then a blank and the value when the value is drawn.
/// With the frame (the default) the object is 3 rows tall and the text's length plus 4
/// columns wide (a blank and a bar on each side); without it, 1 row and the text's length.
/// The text is centred on the position. At a TOP location the frame takes rows 0 to 2 (row
/// 0 without it), at a BOTTOM location the last three rows (the last one), so keep the
/// world's walls off those rows or call setBorder(false).
class ViewObject : public Object {
public:
  /// A SPECTRAL view object at the top centre of the screen with an empty label, value 0,
  /// framed and white, registered for "zn-view" events.
  ViewObject();
  ~ViewObject() override;

  /// Moves to a view position; leaves the location (-1) unless the position is unchanged.
  int setPosition(Vector new_position) override;
  int eventHandler(const Event *p_e) override;
  int draw() override;
  std::string serialize(std::string attributes = "") override;
  int deserialize(std::string text) override;
  /// Whether any view attribute or object attribute changed since it was last serialized.
  bool isModified() const override;
  using Object::isModified;
  /// Whether one view attribute changed since it was last serialized; false out of range.
  virtual bool isModified(ViewObjectAttribute attribute) const;

  /// Moves to one of the nine places; out of range: a warning and no change.
  void setLocation(ViewObjectLocation new_location);
  /// The place, or -1 when the object was placed by position.
  int getLocation() const;

  ///@{
  /// The label drawn; "zn-view" events with this tag change the value.
  void setViewString(std::string new_view_string);
  std::string getViewString() const;
  ///@}
  ///@{
  /// The number drawn after the label.
  void setValue(int new_value);
  int getValue() const;
  ///@}
  ///@{
  /// Whether a frame is drawn around the text (on by default). setBorder also moves a
  /// located object to the row that suits the frame.
  void setBorder(bool new_border);
  bool getBorder() const;
  ///@}
  ///@{
  /// The colour of the text and the frame (white by default).
  void setColor(Color new_color);
  Color getColor() const;
  ///@}
  /// Whether the value is drawn after the label (true unless deserialized otherwise).
  bool getDrawValue() const;

private:
  /// The text drawn, with the blanks the frame needs.
  std::string displayText() const;
  bool isViewSelected(ViewObjectAttribute attribute, const std::string &attributes) const;

  std::string view_string;
  int value;
  bool draw_value;
  bool border;
  Color color;
  int location;
  bool view_modified[VIEW_ATTR_COUNT];
};

} // namespace zn
