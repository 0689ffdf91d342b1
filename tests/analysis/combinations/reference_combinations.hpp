// The plain enumeration the layer's combination search must agree with:
// every multiset of usable isotopes of one to MaxAtoms atoms, and every
// pair that forms a doubly charged polyatomic, each evaluated and tested.
// Its time grows with the number of multisets; it exists to be obviously
// right.
#pragma once

#include <vector>

#include "analysis/combinations/combination_search.hpp"

namespace kalvo::analysis::reference {

std::vector<Combination> EnumerateCombinations(const CombinationQuery& query);

// Whether two result lists are the same, figure by figure bit for bit.
bool SameResults(const std::vector<Combination>& a, const std::vector<Combination>& b);

}  // namespace kalvo::analysis::reference
