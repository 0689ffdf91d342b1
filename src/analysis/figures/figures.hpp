// The figures of an answer, rounded where arithmetic on doubles leaves
// digits that no input carried: a percentage computed from a fraction
// (7.380000000000001 % is 7.38 %), a sum of masses, a difference of two
// masses.  Each rounding lies far below the precision of the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kalvo::analysis {

// The shortest text that reads back as the same double ("7.38").
std::string ShortestNumber(double value);
// The same written at `first`, which has room for kShortestRoom
// characters; returns its end.  Exactly what std::to_chars(first, last,
// value) writes, "0" where that fails, and quicker for the figures answers
// hold (at most 15 significant digits).
inline constexpr std::size_t kShortestRoom = 32;
char* WriteShortest(char* first, double value);
// A whole number's decimal text appended to `text` ("-12").
void AppendInteger(std::string& text, std::int64_t value);
// The value at `places` decimal places (0 and above) as printf's %.*f
// writes it ("55.934936", "-0.00"): counted in integers where they hold it
// exactly, which is quicker than a general formatter.
std::string FixedFigureText(double value, int places);

// The value at `digits` significant digits, as the nearest double.
double RoundedSignificant(double value, int digits);
// The value at `places` decimal places, as the nearest double.
double RoundedDecimals(double value, int places);

// A sum of up to three isotope masses, u.
inline double MassFigure(double mass) { return RoundedSignificant(mass, 14); }
// An abundance in percent computed from a fraction.
inline double PercentFigure(double fraction) { return RoundedSignificant(fraction * 100.0, 12); }

// The nominal mass of a mass: the mass + 0.5 truncated; 0 for a mass
// beyond any mass number (an elements file may hold any number).
int MassNumberOf(double mass);

// How far a mass lies from a target's: in u, in ppm of the target's mass
// (none for a target of mass 0, where ppm are undefined), and the
// resolving power m/dm that separates the two (none when they coincide).
struct Distance {
  double DeltaMass = 0.0;
  std::optional<double> DeltaPpm;
  std::optional<double> ResolvingPower;
};
Distance DistanceBetween(double targetMass, double mass);

}  // namespace kalvo::analysis
