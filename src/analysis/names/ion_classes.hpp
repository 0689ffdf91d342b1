// The classes of interference, each defined once: its name, what puts an
// ion in it, an example, and the colour a picture draws it in.  The classes
// are tried in the order of the table and the first that fits is the
// ion's class, so each definition holds for what the rows above it leave.
//
// The atoms of the plasma are Ar, N, O, H and C: the gas, air, water and
// the carbon of solvents and acids.  An ion of these alone is "plasma"
// whatever they are (40Ar16O, 14N14N, 12C16O16O1H); any other atom makes
// the ion named after what that atom is bound to: argon, then oxygen and
// hydrogen, oxygen (one, two, three atoms), hydrogen, nitrogen, carbon; an
// ion without plasma atoms after its chlorine, fluorine or sulfur.
#pragma once

#include <span>
#include <string_view>

#include "analysis/names/notation.hpp"

namespace kalvo::analysis {

struct IonClass {
  std::string_view Name;        // "argide"
  std::string_view Definition;  // "argon with another element"
  std::string_view Example;     // "35Cl40Ar at 75As"
  std::string_view Colour;      // "#0072B2"
};

// Every class, in the order they are tried; the last takes what no other
// does.
std::span<const IonClass> IonClasses();

// The class of an ion: a row of IonClasses().  A formula whose text did not
// read (no isotopes) is "other polyatomic".
const IonClass& ClassOf(const Formula& formula);

// The class of a name; none when no class is so named.
const IonClass* ClassNamed(std::string_view name);

// Whether an element (by atomic number) is one of the plasma's atoms: Ar,
// N, O, H and C, as the classes take them.
bool IsPlasmaAtom(int atomicNumber);

// Whether an element is argon, the plasma gas.
bool IsArgon(int atomicNumber);

}  // namespace kalvo::analysis
