// The atoms of the plasma: the gas (Ar), air (O, N), water (H) and the
// carbon of solvents and acids.  One list, in the order a question that
// names no components combines them; the classes of ions, the templates of
// the ions that form, the signal model and the tails from neighbouring
// masses all take these five from here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "analysis/names/atomic_numbers.hpp"

namespace kalvo::analysis {

struct PlasmaAtom {
  std::string_view Symbol;
  int AtomicNumber = 0;
};

inline constexpr std::array<PlasmaAtom, 5> kPlasmaAtoms{{
    {"Ar", kArgon},
    {"O", kOxygen},
    {"N", kNitrogen},
    {"H", kHydrogen},
    {"C", kCarbon},
}};

// The place of an element in kPlasmaAtoms; none for the other elements.
constexpr std::optional<std::size_t> PlasmaAtomIndex(int atomicNumber) {
  for (std::size_t i = 0; i < kPlasmaAtoms.size(); ++i) {
    if (kPlasmaAtoms[i].AtomicNumber == atomicNumber) return i;
  }
  return std::nullopt;
}
// The same by symbol, with its letter case as written ("Ar", never "AR").
constexpr std::optional<std::size_t> PlasmaAtomIndex(std::string_view symbol) {
  for (std::size_t i = 0; i < kPlasmaAtoms.size(); ++i) {
    if (kPlasmaAtoms[i].Symbol == symbol) return i;
  }
  return std::nullopt;
}

constexpr bool IsPlasmaAtom(int atomicNumber) { return PlasmaAtomIndex(atomicNumber).has_value(); }
constexpr bool IsPlasmaAtom(std::string_view symbol) { return PlasmaAtomIndex(symbol).has_value(); }

// Whether an element is argon, the plasma gas.
constexpr bool IsArgon(int atomicNumber) { return atomicNumber == kArgon; }

namespace detail {

// The symbols of kPlasmaAtoms joined by `separator`, as a character array
// with its terminating zero.
template <std::size_t N>
struct PlasmaText {
  std::array<char, N> Characters{};
  constexpr std::string_view View() const { return {Characters.data(), N - 1}; }
};

constexpr std::size_t PlasmaTextSize(std::string_view separator) {
  std::size_t size = 1;
  for (std::size_t i = 0; i < kPlasmaAtoms.size(); ++i)
    size += kPlasmaAtoms[i].Symbol.size() + (i > 0 ? separator.size() : 0);
  return size;
}

template <std::size_t N>
constexpr PlasmaText<N> JoinedPlasmaAtoms(std::string_view separator) {
  PlasmaText<N> text;
  std::size_t at = 0;
  for (std::size_t i = 0; i < kPlasmaAtoms.size(); ++i) {
    if (i > 0) {
      for (const char c : separator) text.Characters[at++] = c;
    }
    for (const char c : kPlasmaAtoms[i].Symbol) text.Characters[at++] = c;
  }
  return text;
}

inline constexpr auto kPlasmaComponents = JoinedPlasmaAtoms<PlasmaTextSize(",")>(",");
inline constexpr auto kPlasmaAtomList = JoinedPlasmaAtoms<PlasmaTextSize(", ")>(", ");

}  // namespace detail

// As a component list writes them: "Ar,O,N,H,C".
inline constexpr std::string_view kPlasmaComponentsText = detail::kPlasmaComponents.View();
// As a sentence lists them: "Ar, O, N, H, C".
inline constexpr std::string_view kPlasmaAtomsText = detail::kPlasmaAtomList.View();

}  // namespace kalvo::analysis
