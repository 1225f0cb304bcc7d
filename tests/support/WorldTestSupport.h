#pragma once

#include <memory>
#include <string>
#include <vector>

#include <zintar/core/Event.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>
#include <zintar/resources/Sprite.h>
#include <zintar/world/ObjectList.h>

namespace zn_test {

// Starts the log manager (into a fresh file, flushed after every line) and the
// world manager; shuts the world down when it goes out of scope, which deletes
// every object still in it. Needs no window.
class WorldEnv {
public:
  WorldEnv();
  ~WorldEnv();
  WorldEnv(const WorldEnv &) = delete;
  WorldEnv &operator=(const WorldEnv &) = delete;

  std::string log() const;
  // Number of log lines that contain the text.
  int logCount(const std::string &text) const;
  bool logHas(const std::string &text) const { return logCount(text) > 0; }

  // Gives the object a w x h box centred on its position, through a sprite of
  // that size that lives as long as this environment.
  void setBoxSize(zn::Object *p_o, int w, int h);

private:
  std::string log_path;
  std::vector<std::unique_ptr<zn::Sprite>> sprites;
};

// One event as an object received it.
struct Received {
  int receiver_id;
  std::string type;
  zn::Object *p_obj1 = nullptr; // collision events only
  zn::Object *p_obj2 = nullptr;
  zn::Vector pos;
};

// Every event received by any Recorder, in order of arrival.
std::vector<Received> &journal();

// An object that records the events it receives (into its own list and the
// journal) and, when asked, the order in which it is drawn.
class Recorder : public zn::Object {
public:
  Recorder() = default;
  Recorder(zn::Vector pos, zn::Solidness solidness);
  int eventHandler(const zn::Event *p_e) override;
  int draw() override;

  int count(const std::string &type) const;

  std::vector<Received> received;
};

// Ids of the Recorders drawn, in drawing order.
std::vector<int> &drawOrder();

// The objects of a list, in order.
std::vector<zn::Object *> toVector(const zn::ObjectList &list);

} // namespace zn_test
