// The templates of the ions that form: what an ion must be for an
// interference answer to list it at the defaults.  Each template names a
// class of ion_classes.hpp and the atoms an ion of it carries: the plasma
// atoms (plasma_atoms.hpp) counted, or any species the blank table lists, and
// how many atoms of other elements.  They are data (data/ion-templates.csv,
// bundled, or a user's file of the same form), each with an example that
// the reader checks fits it and the source that reports such ions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

struct IonTemplate {
  std::string Name;                 // "hydroxide"
  const IonClass* Class = nullptr;  // a row of IonClasses()
  // The plasma atoms: exactly Plasma, any species the blank lists, or any
  // (then Plasma is unused).
  enum class PlasmaRule { kExactly, kBlankSpecies, kAny };
  PlasmaRule Rule = PlasmaRule::kExactly;
  std::array<std::uint8_t, kPlasmaAtoms.size()> Plasma{};  // in the order of kPlasmaAtoms
  std::optional<std::size_t> SampleAtoms;                  // none: any number
  std::string PlasmaText;                                  // as the file writes it: "OH", "", "blank", "any"
  std::string Example;                                     // "40Ca16O1H at 57Fe"
  std::string Source;
};

struct IonTemplates {
  std::string Path;  // the file read, or "bundled"
  std::vector<IonTemplate> Templates;
};

// Whether the atoms are those of the template (its class aside; a
// template of the blank's species takes any plasma atoms here).
bool TemplateFits(const IonTemplate& shape, const IonAtoms& atoms);

// The bundled templates, data/ion-templates.csv as the build found it.
std::shared_ptr<const IonTemplates> BundledIonTemplates();

// A user's file in the same form.  FileError when it does not open;
// BadArgument, naming the line, for a record that names no class, a
// species of other than plasma atoms, a count that is no whole number from
// 0 to 6, or an example that does not fit its template.
Outcome<std::shared_ptr<const IonTemplates>> ReadIonTemplates(std::string_view path);

// The same from text already read.
Outcome<std::shared_ptr<const IonTemplates>> ParseIonTemplates(std::string_view text, std::string_view path);

}  // namespace kalvo::analysis
