// The element list: isotopes indexed by symbol (29 hash buckets) and by
// nominal mass (300 slots), filled once from an elements file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/wide_text.hpp"
#include "elements/elements_read_report.hpp"
#include "elements/isotope_node.hpp"

namespace kalvo {

class ElementList {
 public:
  static constexpr int kBucketCount = 29;
  static constexpr int kSlotCount = 300;
  // Sequence numbers have 15 bits; the list takes no isotope beyond them.
  static constexpr std::uint16_t kMaxIsotopes = 32767;

  ElementList();
  ~ElementList();
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;

  static int BucketOf(SymbolCode code);
  // Slot of a stored mass: mass + 0.5 in double precision, truncated,
  // limited to 0..299.
  static int MassSlotOf(double mass);

  // Storage.  InstallPool replaces the node pool with `count` default nodes;
  // it throws std::bad_alloc and keeps the old pool when memory runs out.
  void InstallPool(std::size_t count);
  IsotopeNode* TakeNode();
  std::int32_t Insert(const IsotopeNode& values);

  // Queries.  Each writes the node found into destination and returns 1, or
  // returns 0 and writes nothing.
  std::int32_t FirstMass(IsotopeNode& destination, double mass);
  std::int32_t NextMass(IsotopeNode& destination);
  std::int32_t FirstOfElement(IsotopeNode& destination, const WChar* text);
  std::int32_t NextIsotope(IsotopeNode& destination);
  std::int32_t MainIsotope(IsotopeNode& destination, const WChar* text);
  // An element query with a mass number before the symbol ("56Fe").
  std::int32_t FirstIsotope(IsotopeNode& destination, const WChar* text);

  // The same element walk on a cursor of the caller's, so that a walk of
  // the library's own leaves the host's iteration alone.
  std::int32_t FirstOfElement(IsotopeNode& destination, const WChar* text, IsotopeNode& cursor) const;
  static std::int32_t NextIsotope(IsotopeNode& destination, IsotopeNode& cursor);

  // Fills an empty list from an elements file; with null or empty path the
  // path comes from the settings.  The second form also tells where and why
  // the data ended.
  std::int32_t ReadElements(const WChar* path);
  std::int32_t ReadElements(const WChar* path, ElementsReadReport& report);

  // Writes both tables to the log file named in the settings.
  void WriteTableDump() const;

  // Read-only views, for the table dump and for tests.
  const IsotopeNode& BucketHead(int bucket) const { return HashTable_[static_cast<std::size_t>(bucket)]; }
  const IsotopeNode* SlotHead(int slot) const { return MassTable_[static_cast<std::size_t>(slot)]; }
  std::uint16_t InsertCount() const { return InsertCount_; }
  std::uint16_t PoolUsed() const { return PoolUsed_; }
  std::size_t PoolLength() const { return PoolLength_; }
  bool HasPool() const { return NodePool_ != nullptr; }
  const IsotopeNode& MassCursor() const { return MassCursor_; }
  const IsotopeNode& IsotopeCursor() const { return IsotopeCursor_; }

 private:
  IsotopeNode* NewIsotopeOf(IsotopeNode& elementNode);
  void LinkIntoMassTable(IsotopeNode& node);
  const IsotopeNode* MatchElement(const WChar* text) const;

  std::unique_ptr<IsotopeNode[]> NodePool_;
  std::size_t PoolLength_ = 0;
  std::array<IsotopeNode, kBucketCount> HashTable_{};
  std::array<IsotopeNode*, kSlotCount> MassTable_{};
  // The last node of each mass slot, and whether a slot holds a mass that
  // is not a number (its chain is then not in ascending mass).
  std::array<IsotopeNode*, kSlotCount> MassTails_{};
  std::array<bool, kSlotCount> SlotUnordered_{};
  std::uint16_t InsertCount_ = 0;
  IsotopeNode MassCursor_{};
  IsotopeNode IsotopeCursor_{};
  std::uint16_t PoolUsed_ = 0;
};

}  // namespace kalvo
