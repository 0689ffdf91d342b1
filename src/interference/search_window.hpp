// The window of an interference search, and the rule by which a search
// retains combinations of one to three components that lie in it and reach
// its minimum abundance.
#pragma once

#include "interference/interference_item.hpp"

namespace kalvo {

// Half-width of the window around a query's mass, u.
inline constexpr double kWindowHalfWidth = 0.2;

struct SearchWindow {
  double LowMass = 0.0;       // u, inclusive
  double HighMass = 0.0;      // u, inclusive
  double MinAbundance = 0.0;  // fraction of 1, inclusive
};

// Which combinations a search retains is decided by an order of trial over
// every ordered combination: depth 1 to 3, and at each depth the component
// indices counted like an odometer whose first digit turns fastest.  A
// candidate is retained when it lies in the window, reaches the minimum
// abundance and holds a multiset of components that no candidate retained
// before it holds.  Its formula, mass and abundance are built from its
// components in digit order (AccumulateComponent), and results come in the order
// they were retained.

}  // namespace kalvo
