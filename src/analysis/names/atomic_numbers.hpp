#pragma once

// The atomic numbers of the elements the layer's rules name: the plasma's
// gases and the matrix elements whose ions have classes of their own.
namespace kalvo::analysis {

inline constexpr int kHydrogen = 1;
inline constexpr int kCarbon = 6;
inline constexpr int kNitrogen = 7;
inline constexpr int kOxygen = 8;
inline constexpr int kFluorine = 9;
inline constexpr int kSulfur = 16;
inline constexpr int kChlorine = 17;
inline constexpr int kArgon = 18;

}  // namespace kalvo::analysis
