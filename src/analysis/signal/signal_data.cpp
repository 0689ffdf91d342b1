#include "analysis/signal/signal_data.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "analysis/names/argument_text.hpp"
#include "analysis/names/element_names.hpp"
#include "analysis/names/ion_classes.hpp"
#include "analysis/signal/table_file.hpp"
#include "common/character_classes.hpp"

namespace kalvo::analysis {
namespace {

struct ConstantField {
  const char* Name;
  double SignalConstants::*Member;
  bool Positive;  // above 0; otherwise 0 or more
};

// Every constant the model reads, by its name in constants.csv.
constexpr ConstantField kConstants[] = {
    {"boltzmann_constant", &SignalConstants::Boltzmann, true},
    {"gas_constant", &SignalConstants::GasConstant, true},
    {"saha_constant", &SignalConstants::Saha, true},
    {"plasma_temperature", &SignalConstants::PlasmaTemperature, true},
    {"electron_density", &SignalConstants::ElectronDensity, true},
    {"oxide_temperature", &SignalConstants::OxideTemperature, true},
    {"tune_ceo_ce", &SignalConstants::TuneCeO, false},
    {"tune_ba2_ba", &SignalConstants::TuneBa2, false},
    {"hydroxide_per_oxide", &SignalConstants::HydroxidePerOxide, false},
    {"dioxide_per_oxide", &SignalConstants::DioxidePerOxide, false},
    {"hydride", &SignalConstants::Hydride, false},
    {"argide", &SignalConstants::Argide, false},
    {"nitride", &SignalConstants::Nitride, false},
    {"carbide", &SignalConstants::Carbide, false},
    {"other_polyatomic", &SignalConstants::OtherPolyatomic, false},
    {"doubly_charged_polyatomic", &SignalConstants::DoublyChargedPolyatomic, false},
    {"two_sample_atoms", &SignalConstants::TwoSampleAtoms, false},
    {"other_plasma_species", &SignalConstants::OtherPlasmaSpecies, false},
    {"counting_time", &SignalConstants::CountingTime, true},
    {"dark_noise_quadrupole", &SignalConstants::DarkNoiseQuadrupole, false},
    {"dark_noise_sector_field", &SignalConstants::DarkNoiseSectorField, false},
    {"factor_blank", &SignalConstants::FactorBlank, true},
    {"factor_isobar", &SignalConstants::FactorIsobar, true},
    {"factor_doubly_charged", &SignalConstants::FactorDoublyCharged, true},
    {"factor_oxide", &SignalConstants::FactorOxide, true},
    {"factor_oxide_scaled", &SignalConstants::FactorOxideScaled, true},
    {"factor_hydroxide", &SignalConstants::FactorHydroxide, true},
    {"factor_class", &SignalConstants::FactorClass, true},
    {"factor_two_sample_atoms", &SignalConstants::FactorTwoSampleAtoms, true},
    {"factor_other_plasma_species", &SignalConstants::FactorOtherPlasmaSpecies, true},
};

struct BundledTable {
  const char* Name;
  const char* Text;
};

constexpr BundledTable kBundledTables[] = {
#include "bundled_signal_data.inc"
};

std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
  return path.append(name);
}

// Where the tables come from: a folder's files, or the texts built in.
using TableSource =
    std::function<Outcome<TableFile>(const std::string& name, const std::vector<std::string>& required)>;

Outcome<std::map<std::string, ElementEnergies>> ReadEnergies(const TableSource& source) {
  Outcome<TableFile> table =
      source("elements.csv", {"symbol", "first_ionisation_ev", "second_ionisation_ev", "mo_bond_kj_per_mol"});
  if (!table) return table.Failure();
  const std::size_t symbol = *table->ColumnOf("symbol");
  const std::size_t columns[] = {*table->ColumnOf("first_ionisation_ev"), *table->ColumnOf("second_ionisation_ev"),
                                 *table->ColumnOf("mo_bond_kj_per_mol")};
  std::map<std::string, ElementEnergies> energies;
  for (const TableRecord& record : table->Records) {
    const std::optional<Element> element = ElementOfSymbol(record.Fields[symbol]);
    if (!element) return BadArgument(table->Where(record) + Quoted(record.Fields[symbol]) + " is no element symbol");
    std::optional<double> values[3];
    for (std::size_t i = 0; i < 3; ++i) {
      Outcome<std::optional<double>> value = NumberField(*table, record, columns[i], true);
      if (!value) return value.Failure();
      if (*value && !(**value > 0.0))
        return BadArgument(table->Where(record) + table->Columns[columns[i]] + " is not above 0");
      values[i] = *value;
    }
    energies[element->Symbol] = {values[0], values[1], values[2]};
  }
  return energies;
}

Outcome<SignalConstants> ReadConstants(const TableSource& source) {
  Outcome<TableFile> table = source("constants.csv", {"name", "value"});
  if (!table) return table.Failure();
  const std::size_t name = *table->ColumnOf("name");
  const std::size_t value = *table->ColumnOf("value");
  SignalConstants constants;
  std::vector<bool> seen(std::size(kConstants), false);
  for (const TableRecord& record : table->Records) {
    const auto field = std::find_if(std::begin(kConstants), std::end(kConstants),
                                    [&](const ConstantField& f) { return record.Fields[name] == f.Name; });
    if (field == std::end(kConstants)) {
      return BadArgument(table->Where(record) + Quoted(record.Fields[name]) + " is no constant of the model");
    }
    Outcome<std::optional<double>> number = NumberField(*table, record, value);
    if (!number) return number.Failure();
    const double figure = **number;
    if (field->Positive ? !(figure > 0.0) : !(figure >= 0.0)) {
      return BadArgument(table->Where(record) + field->Name + (field->Positive ? " is not above 0" : " is below 0"));
    }
    constants.*(field->Member) = figure;
    seen[static_cast<std::size_t>(field - std::begin(kConstants))] = true;
  }
  for (std::size_t i = 0; i < std::size(kConstants); ++i) {
    if (!seen[i]) return BadArgument(table->Path + ": no value for " + kConstants[i].Name);
  }
  return constants;
}

// The classes whose factor an element may have of its own, as a message
// lists them: "argide, hydride, nitride, carbide".
std::string ElementFactorClassesText() {
  std::string text;
  for (const IonClass& known : IonClasses()) {
    if (!TakesElementFactor(known)) continue;
    if (!text.empty()) text += ", ";
    text += known.Name;
  }
  return text;
}

using ElementFactorMap = std::map<std::pair<std::string, std::string>, double>;

Outcome<ElementFactorMap> ReadElementFactors(const TableSource& source) {
  Outcome<TableFile> table = source("class-factors.csv", {"class", "element", "factor"});
  if (!table) return table.Failure();
  const std::size_t ionClass = *table->ColumnOf("class");
  const std::size_t symbol = *table->ColumnOf("element");
  const std::size_t factor = *table->ColumnOf("factor");
  ElementFactorMap factors;
  for (const TableRecord& record : table->Records) {
    const std::string& name = record.Fields[ionClass];
    const IonClass* known = ClassNamed(name);
    if (known == nullptr || !TakesElementFactor(*known)) {
      return BadArgument(table->Where(record) + Quoted(name) + " is no class an element's own factor is given for (" +
                         ElementFactorClassesText() + ")");
    }
    const std::optional<Element> element = ElementOfSymbol(record.Fields[symbol]);
    if (!element) return BadArgument(table->Where(record) + Quoted(record.Fields[symbol]) + " is no element symbol");
    Outcome<std::optional<double>> value = NumberField(*table, record, factor);
    if (!value) return value.Failure();
    if (!(**value >= 0.0)) return BadArgument(table->Where(record) + "factor is below 0");
    if (!factors.emplace(std::make_pair(name, element->Symbol), **value).second) {
      return BadArgument(table->Where(record) + name + " of " + element->Symbol + " is listed twice");
    }
  }
  return factors;
}

Outcome<Sensitivity> ReadSensitivity(const TableSource& source, const std::string& name) {
  Outcome<TableFile> table = source(name, {"mz", "cps_per_ug_per_l"});
  if (!table) return table.Failure();
  const std::string& path = table->Path;
  const std::size_t mz = *table->ColumnOf("mz");
  const std::size_t cps = *table->ColumnOf("cps_per_ug_per_l");
  Sensitivity sensitivity;
  sensitivity.Path = path;
  for (const TableRecord& record : table->Records) {
    Outcome<std::optional<double>> at = NumberField(*table, record, mz);
    if (!at) return at.Failure();
    Outcome<std::optional<double>> value = NumberField(*table, record, cps);
    if (!value) return value.Failure();
    if (!(**at > 0.0) || !(**value > 0.0))
      return BadArgument(table->Where(record) + "m/z and sensitivity must be above 0");
    if (!sensitivity.Points.empty() && !(**at > sensitivity.Points.back().Mz)) {
      return BadArgument(table->Where(record) + "m/z not above the line before");
    }
    sensitivity.Points.push_back({**at, **value});
  }
  if (sensitivity.Points.empty()) return BadArgument(path + ": no point of the curve");
  return sensitivity;
}

}  // namespace

std::optional<AtomCounts> ReadSpecies(std::string_view text) {
  AtomCounts atoms;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsUpperCase(text[i])) return std::nullopt;
    std::string symbol(1, text[i++]);
    if (i < text.size() && IsLowerCase(text[i])) symbol.push_back(text[i++]);
    int count = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]) && digits < 2; ++i, ++digits) count = count * 10 + (text[i] - '0');
    if (digits == 0) count = 1;
    if (count == 0 || !ElementOfSymbol(symbol) || ElementOfSymbol(symbol)->Symbol != symbol) return std::nullopt;
    atoms[symbol] += count;
  }
  if (atoms.empty()) return std::nullopt;
  return atoms;
}

const BlankSpecies* Blank::Find(const AtomCounts& atoms) const {
  const auto found =
      std::find_if(Species.begin(), Species.end(), [&](const BlankSpecies& s) { return s.Atoms == atoms; });
  return found == Species.end() ? nullptr : &*found;
}

double Sensitivity::At(double mz) const {
  if (Points.empty()) return 0.0;
  if (!(mz > Points.front().Mz)) return Points.front().CpsPerUgPerL;
  if (!(mz < Points.back().Mz)) return Points.back().CpsPerUgPerL;
  const auto upper =
      std::upper_bound(Points.begin(), Points.end(), mz, [](double m, const SensitivityPoint& p) { return m < p.Mz; });
  const SensitivityPoint& high = *upper;
  const SensitivityPoint& low = *(upper - 1);
  const double t = std::log(mz / low.Mz) / std::log(high.Mz / low.Mz);
  return std::exp(std::log(low.CpsPerUgPerL) + t * std::log(high.CpsPerUgPerL / low.CpsPerUgPerL));
}

Outcome<Blank> BlankOf(Outcome<TableFile> table) {
  if (!table) return table.Failure();
  const std::size_t species = *table->ColumnOf("species");
  const std::size_t bec = *table->ColumnOf("bec_ug_per_l");
  const std::optional<std::size_t> main = table->ColumnOf("main_ion");
  Blank blank;
  blank.Path = table->Path;
  for (const TableRecord& record : table->Records) {
    const std::optional<AtomCounts> atoms = ReadSpecies(record.Fields[species]);
    if (!atoms)
      return BadArgument(table->Where(record) + Quoted(record.Fields[species]) + " is no species (ArO, Ar2, CO2)");
    Outcome<std::optional<double>> value = NumberField(*table, record, bec);
    if (!value) return value.Failure();
    if (!(**value >= 0.0)) return BadArgument(table->Where(record) + "bec_ug_per_l is below 0");
    if (blank.Find(*atoms) != nullptr)
      return BadArgument(table->Where(record) + record.Fields[species] + " is listed twice");
    blank.Species.push_back({record.Fields[species], *atoms, main ? record.Fields[*main] : std::string(), **value});
  }
  return blank;
}

Outcome<Blank> ReadBlankFile(std::string_view path) {
  return BlankOf(ReadTableFile(path, "blank file", {"species", "bec_ug_per_l"}));
}

Outcome<SignalData> SignalData::ReadFrom(const TableSource& source, std::string origin) {
  SignalData data;
  data.Folder_ = std::move(origin);
  Outcome<std::map<std::string, ElementEnergies>> energies = ReadEnergies(source);
  if (!energies) return energies.Failure();
  data.Energies_ = std::move(*energies);
  Outcome<SignalConstants> constants = ReadConstants(source);
  if (!constants) return constants.Failure();
  data.Constants_ = *constants;
  Outcome<ElementFactorMap> factors = ReadElementFactors(source);
  if (!factors) return factors.Failure();
  data.ElementFactors_ = std::move(*factors);
  for (const Instrument instrument : {Instrument::kQuadrupole, Instrument::kSectorField}) {
    const std::string name = InstrumentName(instrument);
    Outcome<Blank> blank = BlankOf(source("blank-" + name + ".csv", {"species", "bec_ug_per_l"}));
    if (!blank) return blank.Failure();
    Outcome<Sensitivity> sensitivity = ReadSensitivity(source, "sensitivity-" + name + ".csv");
    if (!sensitivity) return sensitivity.Failure();
    InstrumentData& target = instrument == Instrument::kSectorField ? data.SectorField_ : data.Quadrupole_;
    target.PlasmaBlank = std::move(*blank);
    target.Response = std::move(*sensitivity);
    target.DarkNoise = instrument == Instrument::kSectorField ? data.Constants_.DarkNoiseSectorField
                                                              : data.Constants_.DarkNoiseQuadrupole;
  }
  return data;
}

Outcome<SignalData> SignalData::ReadFolder(std::string_view folder) {
  const std::string base(folder);
  return ReadFrom(
      [&](const std::string& name, const std::vector<std::string>& required) {
        return ReadTableFile(Joined(base, name), "signal data file", required);
      },
      base);
}

const SignalData& SignalData::Bundled() {
  // Read once: the texts are the bundled files as the build found them,
  // checked by the suite, so reading them cannot fail.
  static const SignalData bundled = [] {
    Outcome<SignalData> read = ReadFrom(
        [](const std::string& name, const std::vector<std::string>& required) {
          for (const BundledTable& table : kBundledTables) {
            if (name == table.Name) return ParseTable(table.Text, std::string("bundled ") + table.Name, required);
          }
          return Outcome<TableFile>(FileError("no bundled " + name));
        },
        "bundled");
    return read ? std::move(*read) : SignalData();
  }();
  return bundled;
}

std::optional<double> SignalData::ElementFactor(std::string_view ionClass, const std::string& symbol) const {
  const auto found = ElementFactors_.find(std::make_pair(std::string(ionClass), symbol));
  if (found == ElementFactors_.end()) return std::nullopt;
  return found->second;
}

ElementEnergies SignalData::EnergiesOf(const std::string& symbol) const {
  const auto found = Energies_.find(symbol);
  return found == Energies_.end() ? ElementEnergies{} : found->second;
}

}  // namespace kalvo::analysis
