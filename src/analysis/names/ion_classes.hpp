// The classes of interference, each defined once: its name, what puts an
// ion in it, an example, the colour a picture draws it in, and how the
// signal model forms its ions.  The classes are tried in the order of the
// table and the first that fits is the ion's class, so each definition
// holds for what the rows above it leave.
//
// The atoms of the plasma are those of plasma_atoms.hpp (Ar, O, N, H, C).
// An ion of these alone is "plasma" whatever they are (40Ar16O, 14N14N,
// 12C16O16O1H); any other atom makes the ion named after what that atom is
// bound to: argon, then oxygen and hydrogen, oxygen (one, two, three
// atoms), hydrogen, nitrogen, carbon; an ion without plasma atoms after its
// chlorine, fluorine or sulfur.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/names/notation.hpp"
#include "analysis/names/plasma_atoms.hpp"

namespace kalvo::analysis {

// How the signal model forms the ions of a class.  Whatever the class, an
// ion of the plasma's (and its blank's) elements alone comes from the
// blank, and one of two or more atoms of the sample by the factor of such
// ions; these say how the others form.
enum class Formation {
  kBlank,        // the level the blank gives its species
  kIonised,      // the element's own ions: its concentration, ionised
  kParent,       // its singly charged parent, by the element's M++/M+
  kOxide,        // MO+/M+ from the tune and the M-O bond, each further O and each H by its factor
  kArgide,       // argon carries the charge: the argide factor of the element's atoms
  kHydride,      // the hydride factor of the element's ions, for each H
  kNitride,      // the nitride factor, for each N
  kCarbide,      // the carbide factor, for each C
  kSampleAtoms,  // of its atoms of the sample, by the rarer one's
  kClassFactor,  // the other-polyatomic factor, for each plasma atom
};

struct IonClass {
  std::string_view Name;        // "argide"
  std::string_view Definition;  // "argon with another element"
  std::string_view Example;     // "35Cl40Ar at 75As"
  std::string_view Colour;      // "#0072B2"
  Formation Forms = Formation::kClassFactor;
};

// Every class, in the order they are tried; the last takes what no other
// does.
std::span<const IonClass> IonClasses();

// The class of an ion: a row of IonClasses().  A formula whose text did not
// read (no isotopes) is "other polyatomic".
const IonClass& ClassOf(const Formula& formula);

// The class of a name; none when no class is so named.
const IonClass* ClassNamed(std::string_view name);

// Whether an element may have a factor of its own for the class (the data's
// class-factors.csv): a class of one sample atom bound to plasma atoms that
// no ratio of the tune scales, argide, hydride, nitride and carbide.
bool TakesElementFactor(const IonClass& ionClass);

// Whether a caller's factor can take the place of the model's formation
// ratio for the class: every class but the plasma's, whose ions come from
// the blank, and the isobars, the elements' own ions.
bool TakesCallerFactor(const IonClass& ionClass);

// How many atoms of each plasma element an ion holds, in the order of
// kPlasmaAtoms, and how many of other elements (a symbol of no element
// among them).
struct IonAtoms {
  std::array<std::uint8_t, kPlasmaAtoms.size()> Plasma{};
  std::size_t Sample = 0;

  explicit IonAtoms(const Formula& formula);
  IonAtoms() = default;
  // The atoms of one plasma element.
  std::size_t Of(int atomicNumber) const;
  // How many plasma atoms, of every plasma element.
  std::size_t PlasmaCount() const;
};

}  // namespace kalvo::analysis
