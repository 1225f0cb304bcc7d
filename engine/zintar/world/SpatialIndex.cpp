#include <zintar/world/SpatialIndex.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <zintar/core/Geometry.h>
#include <zintar/world/ObjectList.h>

namespace zn {

namespace {

// Most objects are a few cells across: buckets of this side hold about one each.
constexpr float SMALLEST_BUCKET = 4.0f;
// Buckets are made larger rather than more numerous than this over a huge area (about
// 16 MB of buckets at most).
constexpr double MOST_BUCKETS = 262144.0;
// The grid spreads at least this far from the area's corner, so a world whose boundary
// is small or not set yet still spreads its objects over many buckets.
constexpr float LEAST_WIDTH = 256.0f;
constexpr float LEAST_HEIGHT = 128.0f;

// Buckets needed to cover a length, at least one; a length that is not a positive,
// finite number gets one.
double bucketsFor(float length, float size) {
  if (!(length > 0) || !std::isfinite(length))
    return 1;
  return std::max(1.0, std::ceil(static_cast<double>(length) / size));
}

// The far end of a span as boxIntersectsBox computes it; a size below zero (or not a
// number) never reaches past the start there, so the span is the start alone.
float spanEnd(float start, float size) {
  return size > 0 ? start + size : start;
}

// Bucket of a coordinate along one axis, clamped into 0 .. count - 1. Monotone in the
// coordinate, so boxes that overlap always share a bucket, clamped or not.
int bucketAlong(float coordinate, float origin, float size, int count) {
  const double offset = (static_cast<double>(coordinate) - origin) / size;
  if (!(offset > 0)) // below the area, or not a number
    return 0;
  if (offset >= count)
    return count - 1;
  return static_cast<int>(offset);
}

} // namespace

bool SpatialIndex::Span::operator==(const Span &other) const {
  return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
}

SpatialIndex::SpatialIndex()
    : origin_x(0), origin_y(0), bucket_size(SMALLEST_BUCKET), columns(1), rows(1), free_node(-1),
      free_record(-1), next_sequence(0), entry_count(0) {
  setArea(Box());
}

void SpatialIndex::setArea(Box area) {
  if (!(area.getHorizontal() >= LEAST_WIDTH))
    area.setHorizontal(LEAST_WIDTH);
  if (!(area.getVertical() >= LEAST_HEIGHT))
    area.setVertical(LEAST_HEIGHT);
  float size = SMALLEST_BUCKET;
  while (bucketsFor(area.getHorizontal(), size) * bucketsFor(area.getVertical(), size) >
         MOST_BUCKETS)
    size *= 2;
  const Vector corner = area.getCorner();
  origin_x = std::isfinite(corner.getX()) ? corner.getX() : 0;
  origin_y = std::isfinite(corner.getY()) ? corner.getY() : 0;
  bucket_size = size;
  columns = static_cast<int>(bucketsFor(area.getHorizontal(), size));
  rows = static_cast<int>(bucketsFor(area.getVertical(), size));
  nodes.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Node{0, -1, {}});
  free_node = -1;
  for (std::size_t id = 0; id < records.size(); id++) {
    Record &record = records[id];
    if (!record.p_object || record.everywhere)
      continue;
    record.span = spanOf(record.world_box);
    file(static_cast<int>(id));
  }
}

void SpatialIndex::insert(Object *p_o, bool everywhere) {
  if (!p_o)
    return;
  entry_count++;
  const std::uint64_t sequence = next_sequence++;
  const int held = recordOf(p_o);
  if (held >= 0) {
    records[static_cast<std::size_t>(held)].more_sequences.push_back(sequence);
    return;
  }
  int id;
  if (free_record >= 0) {
    id = free_record;
    free_record = records[static_cast<std::size_t>(id)].span.x0;
  } else {
    id = static_cast<int>(records.size());
    records.emplace_back();
  }
  Record &record = records[static_cast<std::size_t>(id)];
  record.p_object = p_o;
  record.sequence = sequence;
  record.more_sequences.clear();
  record.world_box = getWorldBox(p_o);
  record.span = spanOf(record.world_box);
  record.everywhere = everywhere;
  addSlot(p_o, id);
  if (everywhere)
    everywhere_records.push_back(id);
  else
    file(id);
}

bool SpatialIndex::remove(const Object *p_o) {
  const int slot = findSlot(p_o);
  if (slot < 0)
    return false;
  entry_count--;
  const int id = slots[static_cast<std::size_t>(slot)].record_id;
  Record &record = records[static_cast<std::size_t>(id)];
  if (!record.more_sequences.empty()) {
    record.sequence = record.more_sequences.front();
    record.more_sequences.erase(record.more_sequences.begin());
    return true;
  }
  if (record.everywhere)
    everywhere_records.erase(std::find(everywhere_records.begin(), everywhere_records.end(), id));
  else
    unfile(id);
  record.p_object = nullptr;
  eraseSlot(slot);
  record.span.x0 = free_record; // a free record links to the next free one
  free_record = id;
  return true;
}

void SpatialIndex::update(const Object *p_o) {
  const int id = recordOf(p_o);
  if (id < 0)
    return;
  Record &record = records[static_cast<std::size_t>(id)];
  record.world_box = getWorldBox(p_o);
  if (record.everywhere)
    return;
  const Span span = spanOf(record.world_box);
  if (span == record.span) {
    refreshBox(id);
    return;
  }
  unfile(id);
  record.span = span;
  file(id);
}

void SpatialIndex::clear() {
  nodes.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (Node &node : nodes)
    node = Node{0, -1, {}};
  free_node = -1;
  records.clear();
  free_record = -1;
  everywhere_records.clear();
  slots.assign(slots.size(), Slot{nullptr, -1});
  record_of_count = 0;
  entry_count = 0;
}

void SpatialIndex::query(const Box &box, const Object *p_exclude, ObjectList &out) const {
  const Span span = spanOf(box);
  const int excluded = recordOf(p_exclude);
  hits.clear();
  for (int id : everywhere_records)
    if (id != excluded)
      addHits(records[static_cast<std::size_t>(id)]);
  for (int y = span.y0; y <= span.y1; y++) {
    for (int x = span.x0; x <= span.x1; x++) {
      for (int n = headOf(x, y); n >= 0; n = nodes[static_cast<std::size_t>(n)].next) {
        const Node &node = nodes[static_cast<std::size_t>(n)];
        for (int i = 0; i < node.count; i++) {
          const Filed &filed = node.filed[i];
          // Reported only in the first bucket that the two spans share.
          if (std::max(filed.first_x, span.x0) != x || std::max(filed.first_y, span.y0) != y)
            continue;
          if (filed.record_id == excluded || !boxIntersectsBox(filed.world_box, box))
            continue;
          addHits(records[static_cast<std::size_t>(filed.record_id)]);
        }
      }
    }
  }
  std::sort(hits.begin(), hits.end(),
            [](const std::pair<std::uint64_t, Object *> &a,
               const std::pair<std::uint64_t, Object *> &b) { return a.first < b.first; });
  for (const auto &hit : hits)
    out.insert(hit.second);
}

void SpatialIndex::addHits(const Record &record) const {
  hits.emplace_back(record.sequence, record.p_object);
  for (std::uint64_t sequence : record.more_sequences)
    hits.emplace_back(sequence, record.p_object);
}

namespace {

std::size_t hashOf(const Object *p_o, std::size_t mask) {
  auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p_o));
  bits *= 0x9E3779B97F4A7C15ull; // spreads the aligned low bits over the table
  return static_cast<std::size_t>(bits >> 20) & mask;
}

} // namespace

int SpatialIndex::findSlot(const Object *p_o) const {
  if (slots.empty() || !p_o)
    return -1;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = hashOf(p_o, mask);; i = (i + 1) & mask) {
    if (slots[i].p_key == p_o)
      return static_cast<int>(i);
    if (!slots[i].p_key)
      return -1;
  }
}

int SpatialIndex::recordOf(const Object *p_o) const {
  const int slot = findSlot(p_o);
  return slot < 0 ? -1 : slots[static_cast<std::size_t>(slot)].record_id;
}

void SpatialIndex::addSlot(const Object *p_o, int record_id) {
  if ((record_of_count + 1) * 2 > slots.size()) {
    std::vector<Slot> old(slots.size() < 16 ? 32 : slots.size() * 2, Slot{nullptr, -1});
    old.swap(slots);
    record_of_count = 0;
    for (const Slot &slot : old)
      if (slot.p_key)
        addSlot(slot.p_key, slot.record_id);
  }
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hashOf(p_o, mask);
  while (slots[i].p_key)
    i = (i + 1) & mask;
  slots[i] = Slot{p_o, record_id};
  record_of_count++;
}

// Linear probing without tombstones: the entries after the freed slot that would no
// longer be reached move back into it.
void SpatialIndex::eraseSlot(int slot) {
  const std::size_t mask = slots.size() - 1;
  std::size_t hole = static_cast<std::size_t>(slot);
  slots[hole] = Slot{nullptr, -1};
  record_of_count--;
  for (std::size_t i = (hole + 1) & mask; slots[i].p_key; i = (i + 1) & mask) {
    const std::size_t home = hashOf(slots[i].p_key, mask);
    // The entry may stay unless its home lies cyclically in (hole, i].
    const bool reachable = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (reachable)
      continue;
    slots[hole] = slots[i];
    slots[i] = Slot{nullptr, -1};
    hole = i;
  }
}

int SpatialIndex::getCount() const {
  return entry_count;
}

float SpatialIndex::getBucketSize() const {
  return bucket_size;
}

SpatialIndex::Span SpatialIndex::spanOf(const Box &world_box) const {
  const Vector corner = world_box.getCorner();
  Span span;
  span.x0 = column(corner.getX());
  span.y0 = row(corner.getY());
  span.x1 = std::max(span.x0, column(spanEnd(corner.getX(), world_box.getHorizontal())));
  span.y1 = std::max(span.y0, row(spanEnd(corner.getY(), world_box.getVertical())));
  return span;
}

int SpatialIndex::column(float x) const {
  return bucketAlong(x, origin_x, bucket_size, columns);
}

int SpatialIndex::row(float y) const {
  return bucketAlong(y, origin_y, bucket_size, rows);
}

int SpatialIndex::headOf(int x, int y) const {
  return y * columns + x;
}

void SpatialIndex::file(int record_id) {
  const Record &record = records[static_cast<std::size_t>(record_id)];
  const Span span = record.span;
  const Filed filed{record.world_box, record_id, span.x0, span.y0};
  for (int y = span.y0; y <= span.y1; y++)
    for (int x = span.x0; x <= span.x1; x++)
      addToBucket(headOf(x, y), filed);
}

void SpatialIndex::unfile(int record_id) {
  const Span span = records[static_cast<std::size_t>(record_id)].span;
  for (int y = span.y0; y <= span.y1; y++)
    for (int x = span.x0; x <= span.x1; x++)
      removeFromBucket(headOf(x, y), record_id);
}

void SpatialIndex::refreshBox(int record_id) {
  const Record &record = records[static_cast<std::size_t>(record_id)];
  const Span span = record.span;
  for (int y = span.y0; y <= span.y1; y++)
    for (int x = span.x0; x <= span.x1; x++)
      findFiled(headOf(x, y), record_id)->world_box = record.world_box;
}

SpatialIndex::Filed *SpatialIndex::findFiled(int head, int record_id) {
  for (int n = head; n >= 0; n = nodes[static_cast<std::size_t>(n)].next) {
    Node &node = nodes[static_cast<std::size_t>(n)];
    for (int i = 0; i < node.count; i++)
      if (node.filed[i].record_id == record_id)
        return &node.filed[i];
  }
  return nullptr; // not reached: a record is filed in every bucket of its span
}

void SpatialIndex::addToBucket(int head, const Filed &filed) {
  int last = head;
  while (nodes[static_cast<std::size_t>(last)].next >= 0)
    last = nodes[static_cast<std::size_t>(last)].next;
  if (nodes[static_cast<std::size_t>(last)].count == Node::CAPACITY) {
    const int added = newNode(); // may move the nodes: look them up again below
    nodes[static_cast<std::size_t>(last)].next = added;
    last = added;
  }
  Node &node = nodes[static_cast<std::size_t>(last)];
  node.filed[node.count++] = filed;
}

// The bucket's last filed record takes the place of the one leaving; a chained node
// left empty goes back to the free nodes.
void SpatialIndex::removeFromBucket(int head, int record_id) {
  Filed *p_leaving = findFiled(head, record_id);
  int before_last = -1;
  int last = head;
  while (nodes[static_cast<std::size_t>(last)].next >= 0) {
    before_last = last;
    last = nodes[static_cast<std::size_t>(last)].next;
  }
  Node &last_node = nodes[static_cast<std::size_t>(last)];
  *p_leaving = last_node.filed[--last_node.count];
  if (last_node.count == 0 && before_last >= 0) {
    nodes[static_cast<std::size_t>(before_last)].next = -1;
    nodes[static_cast<std::size_t>(last)].next = free_node;
    free_node = last;
  }
}

int SpatialIndex::newNode() {
  if (free_node >= 0) {
    const int n = free_node;
    free_node = nodes[static_cast<std::size_t>(n)].next;
    nodes[static_cast<std::size_t>(n)] = Node{0, -1, {}};
    return n;
  }
  nodes.push_back(Node{0, -1, {}});
  return static_cast<int>(nodes.size()) - 1;
}

} // namespace zn
