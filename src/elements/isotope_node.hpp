// One isotope held by an element list, with its links into both indexes.
#pragma once

#include <cstdint>

#include "kalvo.h"
#include "symbols/symbol_code.hpp"

namespace kalvo {

// Id bit 15 marks a hashtable bucket head; bits 0..14 hold the sequence
// number of the insertion that filled the node.
inline constexpr std::uint16_t kBucketHeadFlag = 0x8000;
inline constexpr std::uint16_t kSequenceMask = 0x7FFF;

constexpr IsotopeRecord DefaultIsotopeRecord() {
  IsotopeRecord record{};
  record.RSF = 1.0;
  return record;
}

struct IsotopeNode {
  std::uint16_t Id = 0;  // 0: holds no isotope
  IsotopeRecord Record = DefaultIsotopeRecord();
  IsotopeNode* ElemLink = nullptr;  // next element node of the bucket
  IsotopeNode* NextIso = nullptr;   // next isotope of the element
  IsotopeNode* PrevIso = nullptr;   // previous isotope of the element
  IsotopeNode* MassLink = nullptr;  // next node of the mass slot
  IsotopeNode* LastIso = nullptr;   // of an element node: the last isotope of its chain

  void SetValues(SymbolCode name, double mass, double abundance, double rsf, std::int16_t abundanceFormat) {
    Record.Name = name;
    Record.Mass = mass;
    Record.Abundance = abundance;
    Record.RSF = rsf;
    Record.AbundanceFormat = abundanceFormat;
  }
};

}  // namespace kalvo
