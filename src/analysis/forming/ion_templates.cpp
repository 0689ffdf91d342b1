#include "analysis/forming/ion_templates.hpp"

#include <optional>
#include <utility>

#include "analysis/names/argument_text.hpp"
#include "analysis/signal/signal_data.hpp"
#include "analysis/signal/table_file.hpp"

namespace kalvo::analysis {
namespace {

constexpr const char* kBundledTemplates =
#include "bundled_ion_templates.inc"
    ;

constexpr std::string_view kFromBlank = "blank";
constexpr std::string_view kAny = "any";
// More atoms than a combination may have (combination_search.hpp) is no
// template anything fits.
constexpr double kMostSampleAtoms = 6;

bool Fits(const IonTemplate& shape, const IonAtoms& atoms) {
  if (shape.SampleAtoms && atoms.Sample != *shape.SampleAtoms) return false;
  return shape.Rule != IonTemplate::PlasmaRule::kExactly || atoms.Plasma == shape.Plasma;
}

Outcome<std::shared_ptr<const IonTemplates>> TemplatesOf(Outcome<TableFile> table) {
  if (!table) return table.Failure();
  auto templates = std::make_shared<IonTemplates>();
  templates->Path = table->Path;
  const std::size_t name = *table->ColumnOf("template");
  const std::size_t ionClass = *table->ColumnOf("class");
  const std::size_t plasma = *table->ColumnOf("plasma_atoms");
  const std::size_t sample = *table->ColumnOf("sample_atoms");
  const std::size_t example = *table->ColumnOf("example");
  const std::optional<std::size_t> source = table->ColumnOf("source");
  for (const TableRecord& record : table->Records) {
    IonTemplate shape;
    shape.Name = record.Fields[name];
    if (shape.Name.empty()) return BadArgument(table->Where(record) + "the template has no name");
    shape.Class = ClassNamed(record.Fields[ionClass]);
    if (shape.Class == nullptr) {
      return BadArgument(table->Where(record) + Quoted(record.Fields[ionClass]) +
                         " is no class of ion (kalvo classes lists them)");
    }
    shape.PlasmaText = record.Fields[plasma];
    if (shape.PlasmaText == kFromBlank) {
      shape.Rule = IonTemplate::PlasmaRule::kBlankSpecies;
    } else if (shape.PlasmaText == kAny) {
      shape.Rule = IonTemplate::PlasmaRule::kAny;
    } else if (!shape.PlasmaText.empty()) {
      const std::optional<AtomCounts> atoms = ReadSpecies(shape.PlasmaText);
      if (!atoms) return BadArgument(table->Where(record) + Quoted(shape.PlasmaText) + " is no species (OH, O2, Ar)");
      for (const auto& [symbol, count] : *atoms) {
        const std::optional<std::size_t> at = PlasmaAtomIndex(symbol);
        if (!at || count > 255) {
          return BadArgument(table->Where(record) + Quoted(shape.PlasmaText) +
                             " holds other atoms than those of the plasma (" + std::string(kPlasmaAtomsText) + ")");
        }
        shape.Plasma[*at] = static_cast<std::uint8_t>(count);
      }
    }
    if (record.Fields[sample] != kAny) {
      Outcome<std::optional<double>> count = NumberField(*table, record, sample);
      const double atoms = count ? **count : -1.0;
      if (!(atoms >= 0 && atoms <= kMostSampleAtoms) || atoms != static_cast<double>(static_cast<int>(atoms))) {
        return BadArgument(table->Where(record) + "sample_atoms is neither any nor a whole number from 0 to 6");
      }
      shape.SampleAtoms = static_cast<std::size_t>(atoms);
    }
    shape.Example = record.Fields[example];
    if (source) shape.Source = record.Fields[*source];
    // The example is an ion of the template: its formula, before " at ".
    const std::string_view written = std::string_view(shape.Example).substr(0, shape.Example.find(" at "));
    const Formula formula = ReadFormula(written);
    if (formula.Isotopes.empty() || &ClassOf(formula) != shape.Class || !Fits(shape, IonAtoms(formula))) {
      return BadArgument(table->Where(record) + "the example " + Quoted(shape.Example) + " does not fit the template " +
                         Quoted(shape.Name));
    }
    templates->Templates.push_back(std::move(shape));
  }
  return std::shared_ptr<const IonTemplates>(std::move(templates));
}

const std::vector<std::string> kRequiredColumns = {"template", "class", "plasma_atoms", "sample_atoms", "example"};

}  // namespace

std::shared_ptr<const IonTemplates> BundledIonTemplates() {
  // The bundled file is checked by the suite: a fault in it leaves no
  // template, and every row fits none.
  static const std::shared_ptr<const IonTemplates> kBundled = [] {
    Outcome<std::shared_ptr<const IonTemplates>> read = ParseIonTemplates(kBundledTemplates, "bundled");
    return read ? *read : std::make_shared<const IonTemplates>(IonTemplates{"bundled", {}});
  }();
  return kBundled;
}

Outcome<std::shared_ptr<const IonTemplates>> ReadIonTemplates(std::string_view path) {
  return TemplatesOf(ReadTableFile(path, "templates file", kRequiredColumns));
}

Outcome<std::shared_ptr<const IonTemplates>> ParseIonTemplates(std::string_view text, std::string_view path) {
  return TemplatesOf(ParseTable(text, path, kRequiredColumns));
}

bool TemplateFits(const IonTemplate& shape, const IonAtoms& atoms) { return Fits(shape, atoms); }

}  // namespace kalvo::analysis
