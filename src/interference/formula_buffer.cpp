#include "interference/formula_buffer.hpp"

namespace kalvo {
namespace {

WChar gFormulaBuffer[kFormulaRoom];

}  // namespace

const WChar* PublishFormula(WStringView formula) {
  CopyBounded(formula, gFormulaBuffer, kFormulaRoom);
  return gFormulaBuffer;
}

}  // namespace kalvo
