// An elements file read into the library's element list, owned by one
// analysis context, and the isotope questions asked of it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/finding.hpp"
#include "analysis/names/element_names.hpp"
#include "analysis/names/isotope_names.hpp"
#include "common/outcome.hpp"
#include "elements/element_list.hpp"

namespace kalvo::analysis {

// One isotope of the list as an answer shows it.
struct IsotopeFacts {
  Element Of;  // Number 0 when the symbol names no element of the table
  int MassNumber = 0;
  double Mass = 0.0;              // u
  double AbundancePercent = 0.0;  // as read
  int AbundancePlaces = -1;       // decimal places as written
  double Rsf = 1.0;
  SymbolCode Code = 0;         // the record's symbol code
  std::uint16_t Sequence = 0;  // the list's count of insertions when it was stored, from 1
  std::string Label() const { return std::to_string(MassNumber) + Of.Symbol; }
};

IsotopeFacts FactsOf(const IsotopeNode& node);

// The path of a file as the library takes it: UTF-16 of at most 255 units.
// `what` names the file in messages ("elements file").
Outcome<WString> LibraryPath(std::string_view path, std::string_view what);

// An error naming the file and saying why when it does not open for
// reading, does not read, or goes on beyond `limit` bytes (see
// platform/file_limits.hpp).
Outcome<Done> RequireReadable(std::string_view path, std::string_view what, std::size_t limit);

// The whole text of a file of at most `limit` bytes; an error as above.
// Any path the platform opens, not only those the library's readers take.
Outcome<std::string> ReadWholeFile(std::string_view path, std::string_view what, std::size_t limit);

class ElementData;

// An elements file as read, and what the reading ended on before the end
// of the file.
struct ElementReading {
  std::unique_ptr<ElementData> Data;
  std::optional<Finding> End;            // where and why the data end before the file does
  std::vector<Finding> Skipped;          // each record skipped for its mass
  std::vector<std::size_t> StoredLines;  // the line of each stored record, by sequence number

  // The line an isotope was read from; none when unknown.
  std::optional<long> LineOf(const IsotopeFacts& isotope) const;

  // What a reader is told each time: the data end, and one line for the
  // skipped records.
  std::vector<Finding> Warnings() const;
};

// Reads a whole elements file.  An error when the file does not open or
// the library reads no isotope from it.
Outcome<ElementReading> ReadElementsFile(std::string_view path);

class ElementData {
 public:
  const std::string& Path() const { return Path_; }
  const ElementList& List() const { return List_; }

  // In the order of the elements file.
  std::vector<IsotopeFacts> IsotopesOf(const Element& element) const;
  Outcome<IsotopeFacts> IsotopeOf(const IsotopeName& isotope) const;
  Outcome<IsotopeFacts> MainIsotopeOf(const Element& element) const;
  // The isotopes of a mass's nominal mass, in ascending mass.
  std::vector<IsotopeFacts> IsotopesOfNominalMass(double mass) const;
  // Every isotope, in ascending mass.
  std::vector<IsotopeFacts> AllIsotopes() const;
  // The isotopes with a mass in [low, high], in ascending mass: the mass
  // slots of the nominal masses the range touches.
  std::vector<IsotopeFacts> IsotopesWithin(double low, double high) const;

 private:
  friend Outcome<ElementReading> ReadElementsFile(std::string_view path);

  ElementList List_;
  std::string Path_;
};

}  // namespace kalvo::analysis
