#include "elements/element_list.hpp"

#include <cmath>
#include <new>

#include "symbols/symbol_code.hpp"

namespace kalvo {

ElementList::ElementList() = default;

ElementList::~ElementList() = default;

int ElementList::BucketOf(SymbolCode code) {
  const unsigned folded = FoldSymbol(code);
  return static_cast<int>(((folded >> 8) + (folded & 0xFFu)) % kBucketCount);
}

int ElementList::MassSlotOf(double mass) {
  const double shifted = mass + 0.5;
  // The negated test also sends NaN to slot 0, so every mass has a defined
  // slot and the conversion below only ever sees 0 <= shifted < 300.
  if (!(shifted >= 0.0)) return 0;
  if (shifted >= kSlotCount) return kSlotCount - 1;
  return static_cast<int>(shifted);
}

void ElementList::InstallPool(std::size_t count) {
  auto pool = std::make_unique<IsotopeNode[]>(count);
  NodePool_ = std::move(pool);
  PoolLength_ = count;
  PoolUsed_ = 0;
}

IsotopeNode* ElementList::TakeNode() {
  if (NodePool_ == nullptr || PoolUsed_ >= PoolLength_) return nullptr;
  return &NodePool_[PoolUsed_++];
}

IsotopeNode* ElementList::NewIsotopeOf(IsotopeNode& elementNode) {
  // The element node keeps its chain's last isotope, so an isotope joins
  // the end of the chain without walking it.
  IsotopeNode* last = elementNode.LastIso;
  IsotopeNode* node = TakeNode();
  if (node == nullptr) return nullptr;
  last->NextIso = node;
  node->PrevIso = last;
  elementNode.LastIso = node;
  return node;
}

void ElementList::LinkIntoMassTable(IsotopeNode& node) {
  // Equal masses keep the order of insertion: the node goes before the
  // first node that is strictly heavier.  A chain in ascending mass whose
  // last node is not heavier takes the node at its end at once, as does
  // any chain for a mass that is not a number (nothing is heavier).
  const auto slot = static_cast<std::size_t>(MassSlotOf(node.Record.Mass));
  IsotopeNode*& tail = MassTails_[slot];
  const bool notANumber = std::isnan(node.Record.Mass);
  if (notANumber) SlotUnordered_[slot] = true;
  if (tail != nullptr && (notANumber || (!SlotUnordered_[slot] && !(tail->Record.Mass > node.Record.Mass)))) {
    node.MassLink = nullptr;
    tail->MassLink = &node;
    tail = &node;
    return;
  }
  IsotopeNode** link = &MassTable_[slot];
  while (*link != nullptr && !((*link)->Record.Mass > node.Record.Mass)) link = &(*link)->MassLink;
  node.MassLink = *link;
  *link = &node;
  if (node.MassLink == nullptr) tail = &node;
}

std::int32_t ElementList::Insert(const IsotopeNode& values) {
  if (InsertCount_ >= kMaxIsotopes) return 0;
  const SymbolCode name = values.Record.Name;
  IsotopeNode& head = HashTable_[static_cast<std::size_t>(BucketOf(name))];

  IsotopeNode* target = nullptr;
  if (head.Id == 0) {
    target = &head;
    head.PrevIso = nullptr;
    head.Id = kBucketHeadFlag;
  } else {
    // Join the isotope to whichever element node of the bucket carries the
    // same name (letter case counts), so an element that comes back after
    // another of its bucket keeps one chain.
    IsotopeNode* last = nullptr;
    for (IsotopeNode* element = &head; element != nullptr; element = element->ElemLink) {
      if (element->Record.Name == name) {
        target = NewIsotopeOf(*element);
        if (target == nullptr) return 0;
        break;
      }
      last = element;
    }
    if (target == nullptr) {
      target = TakeNode();
      if (target == nullptr) return 0;
      last->ElemLink = target;
      target->PrevIso = nullptr;
    }
  }

  ++InsertCount_;
  target->Record = values.Record;
  target->Id = static_cast<std::uint16_t>(target->Id | InsertCount_);
  target->ElemLink = nullptr;
  target->NextIso = nullptr;
  target->MassLink = nullptr;
  // A new element node is the last isotope of its own chain.
  target->LastIso = target->PrevIso == nullptr ? target : nullptr;
  LinkIntoMassTable(*target);
  return 1;
}

}  // namespace kalvo
