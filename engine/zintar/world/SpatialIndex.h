#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zintar/core/Box.h>

namespace zn {

class Object;
class ObjectList;

/// The lists a spatial index keeps over its one grid. An object in both is filed once,
/// so moving it re-files one entry.
enum class IndexList : int {
  SOLID = 0,   ///< the world's solid objects, for collisions
  VISIBLE = 1, ///< the world's visible objects, for drawing
};

/// Finds the objects whose boxes overlap a box without looking at every object: a
/// uniform grid of square buckets spread over an area (the world's boundary), each
/// bucket holding the objects whose world boxes reach into it. Boxes beyond the area
/// are filed in its edge buckets, so objects outside the world are still found.
///
/// The index keeps two lists of entries (IndexList) over the same grid; a query looks
/// at one of them. Entries of a list keep the order in which they were added: each
/// carries a rising sequence number, and a query answers in that order. Removing an
/// object from a list removes its earliest entry there, as ObjectList::remove does, so
/// each list answers in exactly the order of an ObjectList that receives the same
/// insertions and removals.
///
/// The index reads the objects' boxes and positions when it files them; whoever
/// changes either must call update(). It notes in each object where its record is, so
/// update() and remove() find it without a search.
class SpatialIndex {
public:
  /// An empty index over the smallest area it spreads over (see setArea).
  SpatialIndex();

  /// Spreads the grid over a new area, at least 256 x 128 cells from its corner, and
  /// files every entry again.
  void setArea(Box area);
  /// Adds an entry for the object to the list, after every other, filed under its current
  /// world box; one filed everywhere is found by every query of the list whatever its box
  /// (the object's first entry in the list decides). Nothing for null.
  void insert(Object *p_o, IndexList list = IndexList::SOLID, bool everywhere = false);
  /// Removes the object's earliest entry from the list: true, or false when it has none.
  bool remove(const Object *p_o, IndexList list = IndexList::SOLID);
  /// Files the object again under its current world box; nothing for an object not held.
  void update(const Object *p_o);
  /// Forgets every entry; the area stays.
  void clear();

  /// Appends to out, in entry order, every entry of the list other than those of
  /// p_exclude whose object's world box, as last filed, overlaps the box (as
  /// boxIntersectsBox tells), and every entry of the list filed everywhere.
  void query(const Box &box, const Object *p_exclude, ObjectList &out,
             IndexList list = IndexList::SOLID) const;
  /// Asks the processor to fetch what a query around the object and its update() will
  /// read, so that a walk over many objects can fetch ahead of the one it works on.
  /// Changes nothing and reads nothing but the object.
  void prefetch(const Object *p_o) const;
  /// The first step, further ahead than prefetch(): asks for the object's own fields that
  /// prefetch() and a move read, without reading them. Nothing for null.
  static void prefetchObject(const Object *p_o);
  /// The second step of prefetch(), a few objects later, once the buckets have arrived:
  /// asks for the objects filed near the object, which a collision would read.
  void prefetchNeighbours(const Object *p_o) const;
  /// Number of entries in the list.
  int getCount(IndexList list = IndexList::SOLID) const;
  /// Side of a bucket in world cells.
  float getBucketSize() const;

private:
  static constexpr int LISTS = 2;
  /// Buckets reached by a box, inclusive on both ends.
  struct Span {
    int x0, y0, x1, y1;
    bool operator==(const Span &other) const;
  };
  /// One object held, in one list or both.
  struct Record {
    Object *p_object;
    /// The world box the object was filed under: its current one, since every change is
    /// reported through update().
    Box world_box;
    /// Buckets the record is filed in, when it is filed in any.
    Span span;
    /// Sequence number of the object's earliest entry in each list it is in.
    std::uint64_t sequence[LISTS];
    /// Bits (listBit) of the lists the object is in, of those where it is kept out of
    /// the buckets and found by every query, and of those where it has further entries.
    std::uint8_t lists;
    std::uint8_t everywhere;
    std::uint8_t repeated;
  };
  /// What a bucket holds of a record: the box a query tests and the object it reports.
  struct Filed {
    Box world_box;
    Object *p_object;
  };
  /// A few records filed in one bucket, in one cache line: their boxes, objects, record
  /// numbers and flags (FILED_* bits), and the count. Every bucket has a node of its
  /// own; a bucket holding more records chains further nodes, taken from the same array.
  /// Two records fit: at one object to a few dozen cells a bucket rarely holds more, and
  /// a line to a bucket keeps the grid of a large world small enough to stay cached.
  struct alignas(64) Node {
    static constexpr int CAPACITY = 2;
    Box world_box[CAPACITY];
    Object *p_object[CAPACITY];
    int record_id[CAPACITY];
    int next; ///< the next node of the chain, or -1
    std::uint8_t count;
    std::uint8_t flags[CAPACITY];
  };
  static_assert(sizeof(Node) == 64, "a bucket's node fills one cache line");
  /// A record the running query found in a bucket.
  struct Found {
    int record_id;
    Object *p_object;
  };

  static std::uint8_t listBit(IndexList list);
  /// The lists whose entries a record files in the buckets.
  static std::uint8_t bucketLists(const Record &record);
  /// Flags of a record's copy in bucket (x, y).
  static std::uint8_t filedFlags(const Record &record, int x, int y);
  /// Adds every entry of the record in the list to the running query's hits.
  void addHits(const Record &record, IndexList list) const;
  Span spanOf(const Box &world_box) const;
  int column(float x) const;
  int row(float y) const;
  void file(int record_id);
  void unfile(int record_id);
  /// Writes the record's box and flags into every bucket it is filed in.
  void refreshFiled(int record_id);
  /// Files, unfiles or refreshes the record after the lists it files in changed.
  void refileAfterListChange(int record_id, std::uint8_t bucket_lists_before);
  /// Place of the record's copy in the node, or -1.
  static int findInNode(const Node &node, int record_id);
  void addToBucket(int head, const Filed &filed, int record_id, std::uint8_t flags);
  void removeFromBucket(int head, int record_id);
  int newNode();
  int headOf(int x, int y) const;
  int newRecord(Object *p_o);
  void freeRecord(int record_id);
  std::vector<std::uint64_t> &moreSequences(int record_id, IndexList list);

  float origin_x;
  float origin_y;
  float bucket_size;
  /// 1 / bucket_size: exact, as bucket_size is a power of two.
  double inverse_bucket_size;
  int columns;
  int rows;
  /// The buckets' own nodes (columns x rows, row by row), then chained nodes.
  std::vector<Node> nodes;
  /// First of the chained nodes no bucket uses, linked through their next; -1 for none.
  int free_node;
  std::vector<Record> records;
  /// First of the records no object uses, linked through their span's x0 (so freeing
  /// one allocates nothing); -1 for none.
  int free_record;
  /// The records filed everywhere in each list, in no order.
  std::vector<int> everywhere_records[LISTS];
  /// Sequence numbers of further entries of the same object in a list, rising, by
  /// record and list (record_id * LISTS + list). Rare: the world files an object once.
  std::unordered_map<int, std::vector<std::uint64_t>> more_sequences;
  /// Record of each object held: an open-addressing table (a power of two of slots,
  /// at most half full). Asked only when the record noted in the object is not its own
  /// (the object is held by another index too).
  struct Slot {
    const Object *p_key;
    int record_id;
  };
  std::vector<Slot> slots;
  std::size_t record_of_count = 0;
  int findSlot(const Object *p_o) const;
  void addSlot(const Object *p_o, int record_id);
  void eraseSlot(int slot);
  /// The record of an object, or -1.
  int recordOf(const Object *p_o) const;
  std::uint64_t next_sequence;
  int entry_count[LISTS];
  /// The running query's finds and hits with their sequence numbers, kept to save
  /// allocations.
  mutable std::vector<Found> found;
  mutable std::vector<std::pair<std::uint64_t, Object *>> hits;
};

} // namespace zn
