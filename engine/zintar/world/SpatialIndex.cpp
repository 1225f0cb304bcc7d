#include <zintar/world/SpatialIndex.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <zintar/core/Geometry.h>
#include <zintar/objects/Object.h>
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

// Flags of a record's copy in a bucket: the lists it is filed for (listBit), these.
// The first column and row of its span, so a query reports it in one bucket only.
constexpr std::uint8_t FILED_FIRST_COLUMN = 1u << 2;
constexpr std::uint8_t FILED_FIRST_ROW = 1u << 3;
constexpr std::uint8_t FILED_FIRST_BOTH = FILED_FIRST_COLUMN | FILED_FIRST_ROW;
// The lists in which the record has further entries: listBit shifted by this.
constexpr int FILED_REPEATED_SHIFT = 4;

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
int bucketAlong(float coordinate, float origin, double inverse_size, int count) {
  const double offset = (static_cast<double>(coordinate) - origin) * inverse_size;
  if (!(offset > 0)) // below the area, or not a number
    return 0;
  if (offset >= count)
    return count - 1;
  return static_cast<int>(offset);
}

// Asks for the cache line holding the address; a no-op where the compiler has no way.
void prefetchLine(const void *p_address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p_address);
#else
  (void)p_address;
#endif
}

int listNumber(IndexList list) {
  return static_cast<int>(list);
}

} // namespace

bool SpatialIndex::Span::operator==(const Span &other) const {
  return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
}

SpatialIndex::SpatialIndex()
    : origin_x(0), origin_y(0), bucket_size(SMALLEST_BUCKET),
      inverse_bucket_size(1.0 / SMALLEST_BUCKET), columns(1), rows(1), free_node(-1),
      free_record(-1), next_sequence(0), entry_count{0, 0} {
  setArea(Box());
}

std::uint8_t SpatialIndex::listBit(IndexList list) {
  return static_cast<std::uint8_t>(1u << listNumber(list));
}

std::uint8_t SpatialIndex::bucketLists(const Record &record) {
  return static_cast<std::uint8_t>(record.lists & ~record.everywhere);
}

std::uint8_t SpatialIndex::filedFlags(const Record &record, int x, int y) {
  const std::uint8_t lists = bucketLists(record);
  unsigned flags = lists | static_cast<unsigned>(record.repeated & lists) << FILED_REPEATED_SHIFT;
  if (x == record.span.x0)
    flags |= FILED_FIRST_COLUMN;
  if (y == record.span.y0)
    flags |= FILED_FIRST_ROW;
  return static_cast<std::uint8_t>(flags);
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
  inverse_bucket_size = 1.0 / size;
  columns = static_cast<int>(bucketsFor(area.getHorizontal(), size));
  rows = static_cast<int>(bucketsFor(area.getVertical(), size));
  nodes.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Node{});
  for (Node &node : nodes)
    node.next = -1;
  free_node = -1;
  for (std::size_t id = 0; id < records.size(); id++) {
    Record &record = records[id];
    if (!record.p_object || !bucketLists(record))
      continue;
    record.span = spanOf(record.world_box);
    file(static_cast<int>(id));
  }
}

void SpatialIndex::insert(Object *p_o, IndexList list, bool everywhere) {
  if (!p_o)
    return;
  const int l = listNumber(list);
  const std::uint8_t bit = listBit(list);
  entry_count[l]++;
  const std::uint64_t sequence = next_sequence++;
  int id = recordOf(p_o);
  if (id < 0)
    id = newRecord(p_o);
  Record &record = records[static_cast<std::size_t>(id)];
  if (record.lists & bit) {
    moreSequences(id, list).push_back(sequence);
    if (!(record.repeated & bit)) {
      record.repeated |= bit;
      if (bucketLists(record) & bit)
        refreshFiled(id);
    }
    return;
  }
  const std::uint8_t before = bucketLists(record);
  record.lists |= bit;
  record.sequence[l] = sequence;
  if (everywhere) {
    record.everywhere |= bit;
    everywhere_records[l].push_back(id);
  }
  refileAfterListChange(id, before);
}

bool SpatialIndex::remove(const Object *p_o, IndexList list) {
  const int id = recordOf(p_o);
  if (id < 0)
    return false;
  const int l = listNumber(list);
  const std::uint8_t bit = listBit(list);
  Record &record = records[static_cast<std::size_t>(id)];
  if (!(record.lists & bit))
    return false;
  entry_count[l]--;
  if (record.repeated & bit) {
    std::vector<std::uint64_t> &more = moreSequences(id, list);
    record.sequence[l] = more.front();
    more.erase(more.begin());
    if (more.empty()) {
      more_sequences.erase(id * LISTS + l);
      record.repeated &= static_cast<std::uint8_t>(~bit);
      if (bucketLists(record) & bit)
        refreshFiled(id);
    }
    return true;
  }
  const std::uint8_t before = bucketLists(record);
  record.lists &= static_cast<std::uint8_t>(~bit);
  if (record.everywhere & bit) {
    record.everywhere &= static_cast<std::uint8_t>(~bit);
    std::vector<int> &everywhere = everywhere_records[l];
    everywhere.erase(std::find(everywhere.begin(), everywhere.end(), id));
  }
  refileAfterListChange(id, before);
  if (!record.lists)
    freeRecord(id);
  return true;
}

void SpatialIndex::update(const Object *p_o) {
  const int id = recordOf(p_o);
  if (id < 0)
    return;
  Record &record = records[static_cast<std::size_t>(id)];
  record.world_box = getWorldBox(p_o);
  if (!bucketLists(record))
    return;
  const Span span = spanOf(record.world_box);
  if (span == record.span) {
    refreshFiled(id);
    return;
  }
  unfile(id);
  record.span = span;
  file(id);
}

void SpatialIndex::clear() {
  nodes.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (Node &node : nodes) {
    node = Node{};
    node.next = -1;
  }
  free_node = -1;
  records.clear();
  free_record = -1;
  for (std::vector<int> &everywhere : everywhere_records)
    everywhere.clear();
  more_sequences.clear();
  slots.assign(slots.size(), Slot{nullptr, -1});
  record_of_count = 0;
  entry_count[0] = entry_count[1] = 0;
}

void SpatialIndex::query(const Box &box, const Object *p_exclude, ObjectList &out,
                         IndexList list) const {
  const std::uint8_t bit = listBit(list);
  const std::uint8_t repeated_bit = static_cast<std::uint8_t>(bit << FILED_REPEATED_SHIFT);
  const Span span = spanOf(box);
  bool repeated = false;
  found.clear();
  for (int y = span.y0; y <= span.y1; y++) {
    for (int x = span.x0; x <= span.x1; x++) {
      // Reported only in the first bucket that the two spans share: the first column
      // of either span, and the first row of either.
      unsigned corner = x == span.x0 ? FILED_FIRST_COLUMN : 0u;
      if (y == span.y0)
        corner |= FILED_FIRST_ROW;
      for (int n = headOf(x, y); n >= 0; n = nodes[static_cast<std::size_t>(n)].next) {
        const Node &node = nodes[static_cast<std::size_t>(n)];
        for (int i = 0; i < node.count; i++) {
          const unsigned flags = node.flags[i];
          if (!(flags & bit) || ((flags | corner) & FILED_FIRST_BOTH) != FILED_FIRST_BOTH)
            continue;
          if (node.p_object[i] == p_exclude || !boxIntersectsBox(node.world_box[i], box))
            continue;
          repeated |= (flags & repeated_bit) != 0;
          found.push_back(Found{node.record_id[i], node.p_object[i]});
        }
      }
    }
  }
  const std::vector<int> &everywhere = everywhere_records[listNumber(list)];
  // One object found with one entry: no order to sort out, no record to read.
  if (everywhere.empty() && !repeated && found.size() <= 1) {
    if (!found.empty())
      out.insert(found.front().p_object);
    return;
  }
  hits.clear();
  for (int id : everywhere)
    if (records[static_cast<std::size_t>(id)].p_object != p_exclude)
      addHits(records[static_cast<std::size_t>(id)], list);
  for (const Found &one : found)
    addHits(records[static_cast<std::size_t>(one.record_id)], list);
  std::sort(hits.begin(), hits.end(),
            [](const std::pair<std::uint64_t, Object *> &a,
               const std::pair<std::uint64_t, Object *> &b) { return a.first < b.first; });
  for (const auto &hit : hits)
    out.insert(hit.second);
}

// The fields a move reads come first in an object and end before its 96th byte: two
// cache lines, or three for an object starting late in a line.
void SpatialIndex::prefetchObject(const Object *p_o) {
  if (!p_o)
    return;
  const char *p_bytes = reinterpret_cast<const char *>(p_o);
  prefetchLine(p_bytes);
  prefetchLine(p_bytes + 64);
  prefetchLine(p_bytes + 95);
}

void SpatialIndex::prefetch(const Object *p_o) const {
  if (!p_o)
    return;
  const int hint = p_o->index_record;
  if (hint >= 0 && static_cast<std::size_t>(hint) < records.size())
    prefetchLine(&records[static_cast<std::size_t>(hint)]);
  // The buckets where the object's velocity takes it, which its collision query reads
  // and which nearly always hold it now: all of them for the small objects that move
  // most, the corners for larger ones. A corner is asked for again when it is the same
  // bucket, and prefetchNeighbours asks again for the buckets the object is in: asking
  // once for each line measured far slower at 100,000 objects.
  const Span span = spanOf(getWorldBox(p_o, p_o->predictPosition()));
  const int heads[] = {headOf(span.x0, span.y0), headOf(span.x1, span.y0), headOf(span.x0, span.y1),
                       headOf(span.x1, span.y1)};
  for (int head : heads)
    prefetchLine(&nodes[static_cast<std::size_t>(head)]);
}

namespace {

// Whether two boxes come near each other: a quick test for what to fetch, looser than
// boxIntersectsBox by a cell.
bool nearEachOther(const Box &a, const Box &b) {
  const float dx = a.getCorner().getX() - b.getCorner().getX();
  const float dy = a.getCorner().getY() - b.getCorner().getY();
  return dx < b.getHorizontal() + 1 && -dx < a.getHorizontal() + 1 && dy < b.getVertical() + 1 &&
         -dy < a.getVertical() + 1;
}

} // namespace

// Only the first node of the first bucket: enough for the usual few objects near a
// mover, and bounded where many crowd together. The object's record has arrived by now:
// the buckets it is filed in, which a move to another bucket leaves, are fetched too.
void SpatialIndex::prefetchNeighbours(const Object *p_o) const {
  if (!p_o)
    return;
  const int hint = p_o->index_record;
  if (hint >= 0 && static_cast<std::size_t>(hint) < records.size()) {
    const Record &record = records[static_cast<std::size_t>(hint)];
    if (record.p_object == p_o && bucketLists(record)) {
      const Span &span = record.span;
      const int heads[] = {headOf(span.x0, span.y0), headOf(span.x1, span.y0),
                           headOf(span.x0, span.y1), headOf(span.x1, span.y1)};
      for (int head : heads)
        prefetchLine(&nodes[static_cast<std::size_t>(head)]);
    }
  }
  const Box box = getWorldBox(p_o, p_o->predictPosition());
  const Node &node = nodes[static_cast<std::size_t>(
      headOf(column(box.getCorner().getX()), row(box.getCorner().getY())))];
  for (int i = 0; i < node.count; i++) {
    if (node.p_object[i] == p_o || !nearEachOther(node.world_box[i], box))
      continue;
    // A collision reads the other object's first few bytes: one cache line.
    prefetchLine(node.p_object[i]);
  }
}

void SpatialIndex::addHits(const Record &record, IndexList list) const {
  const int l = listNumber(list);
  hits.emplace_back(record.sequence[l], record.p_object);
  if (!(record.repeated & listBit(list)))
    return;
  const int id = static_cast<int>(&record - records.data());
  for (std::uint64_t sequence : more_sequences.at(id * LISTS + l))
    hits.emplace_back(sequence, record.p_object);
}

std::vector<std::uint64_t> &SpatialIndex::moreSequences(int record_id, IndexList list) {
  return more_sequences[record_id * LISTS + listNumber(list)];
}

int SpatialIndex::newRecord(Object *p_o) {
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
  record.world_box = getWorldBox(p_o);
  record.span = Span{0, 0, 0, 0};
  record.sequence[0] = record.sequence[1] = 0;
  record.lists = record.everywhere = record.repeated = 0;
  addSlot(p_o, id);
  p_o->index_record = id;
  return id;
}

void SpatialIndex::freeRecord(int record_id) {
  Record &record = records[static_cast<std::size_t>(record_id)];
  eraseSlot(findSlot(record.p_object));
  record.p_object = nullptr;
  record.span.x0 = free_record; // a free record links to the next free one
  free_record = record_id;
}

void SpatialIndex::refileAfterListChange(int record_id, std::uint8_t bucket_lists_before) {
  Record &record = records[static_cast<std::size_t>(record_id)];
  const std::uint8_t after = bucketLists(record);
  if (after == bucket_lists_before)
    return;
  if (!bucket_lists_before) {
    record.world_box = getWorldBox(record.p_object);
    record.span = spanOf(record.world_box);
    file(record_id);
  } else if (!after) {
    unfile(record_id);
  } else {
    refreshFiled(record_id);
  }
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

// The record noted in the object is checked against the record's own object: another
// index may have noted its record there since.
int SpatialIndex::recordOf(const Object *p_o) const {
  if (!p_o)
    return -1;
  const int hint = p_o->index_record;
  if (hint >= 0 && static_cast<std::size_t>(hint) < records.size() &&
      records[static_cast<std::size_t>(hint)].p_object == p_o)
    return hint;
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

int SpatialIndex::getCount(IndexList list) const {
  return entry_count[listNumber(list)];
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
  return bucketAlong(x, origin_x, inverse_bucket_size, columns);
}

int SpatialIndex::row(float y) const {
  return bucketAlong(y, origin_y, inverse_bucket_size, rows);
}

int SpatialIndex::headOf(int x, int y) const {
  return y * columns + x;
}

void SpatialIndex::file(int record_id) {
  const Record &record = records[static_cast<std::size_t>(record_id)];
  const Span span = record.span;
  const Filed filed{record.world_box, record.p_object};
  for (int y = span.y0; y <= span.y1; y++)
    for (int x = span.x0; x <= span.x1; x++)
      addToBucket(headOf(x, y), filed, record_id, filedFlags(record, x, y));
}

void SpatialIndex::unfile(int record_id) {
  const Span span = records[static_cast<std::size_t>(record_id)].span;
  for (int y = span.y0; y <= span.y1; y++)
    for (int x = span.x0; x <= span.x1; x++)
      removeFromBucket(headOf(x, y), record_id);
}

void SpatialIndex::refreshFiled(int record_id) {
  const Record &record = records[static_cast<std::size_t>(record_id)];
  const Span span = record.span;
  for (int y = span.y0; y <= span.y1; y++) {
    for (int x = span.x0; x <= span.x1; x++) {
      for (int n = headOf(x, y); n >= 0; n = nodes[static_cast<std::size_t>(n)].next) {
        Node &node = nodes[static_cast<std::size_t>(n)];
        const int i = findInNode(node, record_id);
        if (i < 0)
          continue;
        node.world_box[i] = record.world_box;
        node.flags[i] = filedFlags(record, x, y);
        break;
      }
    }
  }
}

int SpatialIndex::findInNode(const Node &node, int record_id) {
  for (int i = 0; i < node.count; i++)
    if (node.record_id[i] == record_id)
      return i;
  return -1;
}

void SpatialIndex::addToBucket(int head, const Filed &filed, int record_id, std::uint8_t flags) {
  int last = head;
  while (nodes[static_cast<std::size_t>(last)].next >= 0)
    last = nodes[static_cast<std::size_t>(last)].next;
  if (nodes[static_cast<std::size_t>(last)].count == Node::CAPACITY) {
    const int added = newNode(); // may move the nodes: look them up again below
    nodes[static_cast<std::size_t>(last)].next = added;
    last = added;
  }
  Node &node = nodes[static_cast<std::size_t>(last)];
  const int i = node.count++;
  node.world_box[i] = filed.world_box;
  node.p_object[i] = filed.p_object;
  node.record_id[i] = record_id;
  node.flags[i] = flags;
}

// The bucket's last filed record takes the place of the one leaving; a chained node
// left empty goes back to the free nodes.
void SpatialIndex::removeFromBucket(int head, int record_id) {
  int leaving_node = head;
  int leaving = findInNode(nodes[static_cast<std::size_t>(head)], record_id);
  int before_last = -1;
  int last = head;
  while (nodes[static_cast<std::size_t>(last)].next >= 0) {
    before_last = last;
    last = nodes[static_cast<std::size_t>(last)].next;
    if (leaving < 0) {
      leaving_node = last;
      leaving = findInNode(nodes[static_cast<std::size_t>(last)], record_id);
    }
  }
  if (leaving < 0)
    return; // not reached: a record is filed in every bucket of its span
  Node &last_node = nodes[static_cast<std::size_t>(last)];
  Node &node = nodes[static_cast<std::size_t>(leaving_node)];
  const int moved = --last_node.count;
  node.world_box[leaving] = last_node.world_box[moved];
  node.p_object[leaving] = last_node.p_object[moved];
  node.record_id[leaving] = last_node.record_id[moved];
  node.flags[leaving] = last_node.flags[moved];
  if (last_node.count == 0 && before_last >= 0) {
    nodes[static_cast<std::size_t>(before_last)].next = -1;
    last_node.next = free_node;
    free_node = last;
  }
}

int SpatialIndex::newNode() {
  Node empty{};
  empty.next = -1;
  if (free_node >= 0) {
    const int n = free_node;
    free_node = nodes[static_cast<std::size_t>(n)].next;
    nodes[static_cast<std::size_t>(n)] = empty;
    return n;
  }
  nodes.push_back(empty);
  return static_cast<int>(nodes.size()) - 1;
}

} // namespace zn
