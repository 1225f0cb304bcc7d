#include <zintar/objects/InterestNames.h>

#include <unordered_map>
#include <vector>

namespace zn {

namespace {

struct Entry {
  std::string name;
  int holders = 0;
};

// Names no object holds are remembered, up to this many, so that a name let go and taken
// again (enemies dying and new ones made) costs no allocation; past it they are forgotten.
constexpr int MAX_IDLE_NAMES = 64;

struct Table {
  std::vector<Entry> entries;
  std::vector<int> free_numbers;
  /// Held and idle names.
  std::unordered_map<std::string, int> numbers;
  int held = 0;
  int idle = 0;
};

// Never destroyed: objects that outlive the program's static objects still let their
// names go safely.
Table &table() {
  static Table *p_table = new Table;
  return *p_table;
}

bool isHeld(const Table &t, int number) {
  return number >= 0 && static_cast<std::size_t>(number) < t.entries.size() &&
         t.entries[static_cast<std::size_t>(number)].holders > 0;
}

} // namespace

int InterestNames::hold(const std::string &name) {
  Table &t = table();
  const auto found = t.numbers.find(name);
  if (found != t.numbers.end()) {
    Entry &entry = t.entries[static_cast<std::size_t>(found->second)];
    if (entry.holders++ == 0) {
      t.idle--;
      t.held++;
    }
    return found->second;
  }
  int number;
  if (!t.free_numbers.empty()) {
    number = t.free_numbers.back();
    t.free_numbers.pop_back();
  } else {
    number = static_cast<int>(t.entries.size());
    t.entries.emplace_back();
  }
  Entry &entry = t.entries[static_cast<std::size_t>(number)];
  entry.name = name;
  entry.holders = 1;
  t.numbers.emplace(name, number);
  t.held++;
  return number;
}

void InterestNames::release(int number) {
  Table &t = table();
  if (!isHeld(t, number))
    return;
  Entry &entry = t.entries[static_cast<std::size_t>(number)];
  if (--entry.holders > 0)
    return;
  t.held--;
  if (t.idle < MAX_IDLE_NAMES) {
    t.idle++;
    return;
  }
  t.numbers.erase(entry.name);
  entry.name.clear();
  entry.name.shrink_to_fit();
  t.free_numbers.push_back(number);
}

int InterestNames::find(const std::string &name) {
  const Table &t = table();
  const auto found = t.numbers.find(name);
  return found == t.numbers.end() || !isHeld(t, found->second) ? -1 : found->second;
}

const std::string &InterestNames::nameOf(int number) {
  static const std::string none;
  const Table &t = table();
  return isHeld(t, number) ? t.entries[static_cast<std::size_t>(number)].name : none;
}

int InterestNames::getCount() {
  return table().held;
}

} // namespace zn
