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
// Buckets are made larger rather than more numerous than this over a huge area.
constexpr double MOST_BUCKETS = 65536.0;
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
    : origin_x(0), origin_y(0), bucket_size(SMALLEST_BUCKET), columns(1), rows(1), buckets(1),
      next_sequence(0), entry_count(0), query_count(0) {
  setArea(Box());
}

void SpatialIndex::setArea(Box area) {
  for (std::size_t id = 0; id < records.size(); id++)
    if (records[id].p_object)
      unfile(static_cast<int>(id));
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
  buckets.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), {});
  for (std::size_t id = 0; id < records.size(); id++) {
    Record &record = records[id];
    if (!record.p_object)
      continue;
    record.span = spanOf(record.world_box);
    file(static_cast<int>(id));
  }
}

void SpatialIndex::insert(Object *p_o) {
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
  if (!free_records.empty()) {
    id = free_records.back();
    free_records.pop_back();
  } else {
    id = static_cast<int>(records.size());
    records.emplace_back();
  }
  Record &record = records[static_cast<std::size_t>(id)];
  record.p_object = p_o;
  record.sequence = sequence;
  record.more_sequences.clear();
  record.places.clear();
  record.world_box = getWorldBox(p_o);
  record.span = spanOf(record.world_box);
  record.visited = 0;
  addSlot(p_o, id);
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
  unfile(id);
  record.p_object = nullptr;
  eraseSlot(slot);
  free_records.push_back(id);
  return true;
}

void SpatialIndex::update(const Object *p_o) {
  const int id = recordOf(p_o);
  if (id < 0)
    return;
  Record &record = records[static_cast<std::size_t>(id)];
  record.world_box = getWorldBox(p_o);
  const Span span = spanOf(record.world_box);
  if (span == record.span)
    return;
  unfile(id);
  record.span = span;
  file(id);
}

void SpatialIndex::clear() {
  for (std::vector<int> &ids : buckets)
    ids.clear();
  records.clear();
  free_records.clear();
  slots.assign(slots.size(), Slot{nullptr, -1});
  record_of_count = 0;
  entry_count = 0;
}

void SpatialIndex::query(const Box &box, const Object *p_exclude, ObjectList &out) const {
  const Span span = spanOf(box);
  const std::uint64_t this_query = ++query_count;
  hits.clear();
  for (int y = span.y0; y <= span.y1; y++) {
    for (int x = span.x0; x <= span.x1; x++) {
      for (int id : bucket(x, y)) {
        const Record &record = records[static_cast<std::size_t>(id)];
        if (record.visited == this_query)
          continue;
        record.visited = this_query;
        if (record.p_object == p_exclude || !boxIntersectsBox(record.world_box, box))
          continue;
        hits.emplace_back(record.sequence, record.p_object);
        for (std::uint64_t sequence : record.more_sequences)
          hits.emplace_back(sequence, record.p_object);
      }
    }
  }
  std::sort(hits.begin(), hits.end(),
            [](const std::pair<std::uint64_t, Object *> &a,
               const std::pair<std::uint64_t, Object *> &b) { return a.first < b.first; });
  for (const auto &hit : hits)
    out.insert(hit.second);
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

std::size_t SpatialIndex::placeIndex(const Record &record, int x, int y) {
  const int width = record.span.x1 - record.span.x0 + 1;
  return static_cast<std::size_t>((y - record.span.y0) * width + (x - record.span.x0));
}

void SpatialIndex::file(int record_id) {
  Record &record = records[static_cast<std::size_t>(record_id)];
  const Span span = record.span;
  record.places.clear();
  for (int y = span.y0; y <= span.y1; y++) {
    for (int x = span.x0; x <= span.x1; x++) {
      std::vector<int> &ids = bucket(x, y);
      record.places.push_back(static_cast<int>(ids.size()));
      ids.push_back(record_id);
    }
  }
}

// Each bucket's last entry takes the place of the one leaving, and learns its new place.
void SpatialIndex::unfile(int record_id) {
  const Record &record = records[static_cast<std::size_t>(record_id)];
  const Span span = record.span;
  for (int y = span.y0; y <= span.y1; y++) {
    for (int x = span.x0; x <= span.x1; x++) {
      std::vector<int> &ids = bucket(x, y);
      const int place = record.places[placeIndex(record, x, y)];
      const int last = ids.back();
      ids.pop_back();
      if (last == record_id)
        continue;
      ids[static_cast<std::size_t>(place)] = last;
      Record &moved = records[static_cast<std::size_t>(last)];
      moved.places[placeIndex(moved, x, y)] = place;
    }
  }
}

std::vector<int> &SpatialIndex::bucket(int x, int y) {
  return buckets[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(x)];
}

const std::vector<int> &SpatialIndex::bucket(int x, int y) const {
  return buckets[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(x)];
}

} // namespace zn
