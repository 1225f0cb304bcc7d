#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <zintar/core/Box.h>

namespace zn {

class Object;
class ObjectList;

/// Finds the objects whose boxes overlap a box without looking at every object: a
/// uniform grid of square buckets spread over an area (the world's boundary), each
/// bucket holding the objects whose world boxes reach into it. Boxes beyond the area
/// are filed in its edge buckets, so objects outside the world are still found.
///
/// Entries keep the order in which they were added: each carries a rising sequence
/// number, and a query answers in that order. Removing an object removes its earliest
/// entry, as ObjectList::remove does, so the index answers in exactly the order of a
/// list that receives the same insertions and removals.
///
/// The index reads the objects' boxes and positions when it files them; whoever
/// changes either must call update().
class SpatialIndex {
public:
  /// An empty index over the smallest area it spreads over (see setArea).
  SpatialIndex();

  /// Spreads the grid over a new area, at least 256 x 128 cells from its corner, and
  /// files every entry again.
  void setArea(Box area);
  /// Adds an entry for the object after every other, filed under its current world box;
  /// one filed everywhere is found by every query whatever its box (the first entry of
  /// an object decides).
  void insert(Object *p_o, bool everywhere = false);
  /// Removes the object's earliest entry: true, or false when it has none.
  bool remove(const Object *p_o);
  /// Files the object again under its current world box; nothing for an object not held.
  void update(const Object *p_o);
  /// Forgets every entry; the area stays.
  void clear();

  /// Appends to out, in entry order, every entry other than those of p_exclude whose
  /// object's world box, as last filed, overlaps the box (as boxIntersectsBox tells),
  /// and every entry filed everywhere.
  void query(const Box &box, const Object *p_exclude, ObjectList &out) const;
  /// Number of entries held.
  int getCount() const;
  /// Side of a bucket in world cells.
  float getBucketSize() const;

private:
  /// Buckets reached by a box, inclusive on both ends.
  struct Span {
    int x0, y0, x1, y1;
    bool operator==(const Span &other) const;
  };
  /// One object held, with the sequence numbers of its entries (nearly always one).
  struct Record {
    Object *p_object;
    std::uint64_t sequence;
    /// Sequence numbers of further entries of the same object, rising.
    std::vector<std::uint64_t> more_sequences;
    /// The world box the object was filed under: its current one, since every change is
    /// reported through update().
    Box world_box;
    Span span;
    /// Kept out of the buckets and found by every query.
    bool everywhere;
  };
  /// A record as a bucket holds it: with the box a query tests and the first bucket of
  /// the record's span, so a query reads no record but those it finds, and reports a
  /// record reached through several buckets once (in the first bucket both spans share).
  struct Filed {
    Box world_box;
    int record_id;
    int first_x;
    int first_y;
  };
  /// A few filed records of one bucket. Every bucket has a node of its own; a bucket
  /// holding more records chains further nodes, taken from the same array.
  struct Node {
    static constexpr int CAPACITY = 2;
    int count;
    int next; ///< the next node of the chain, or -1
    Filed filed[CAPACITY];
  };

  /// Adds every entry of the record to the running query's hits.
  void addHits(const Record &record) const;
  Span spanOf(const Box &world_box) const;
  int column(float x) const;
  int row(float y) const;
  void file(int record_id);
  void unfile(int record_id);
  /// Writes the record's box into every bucket it is filed in.
  void refreshBox(int record_id);
  /// The filed copy of a record in the bucket of the given head node.
  Filed *findFiled(int head, int record_id);
  void addToBucket(int head, const Filed &filed);
  void removeFromBucket(int head, int record_id);
  int newNode();
  int headOf(int x, int y) const;

  float origin_x;
  float origin_y;
  float bucket_size;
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
  /// The records filed everywhere, in no order.
  std::vector<int> everywhere_records;
  /// Record of each object held: an open-addressing table (a power of two of slots,
  /// at most half full), so a look-up touches one short run of memory.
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
  int entry_count;
  /// The hits of the running query with their sequence numbers, kept to save allocations.
  mutable std::vector<std::pair<std::uint64_t, Object *>> hits;
};

} // namespace zn
