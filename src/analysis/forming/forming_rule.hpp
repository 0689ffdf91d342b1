// Which template an ion fits: the templates together with the plasma
// species of the blank table in use, matched on the class the row already
// carries and the atoms it holds.  A handful of comparisons a row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/forming/ion_templates.hpp"
#include "analysis/names/ion_classes.hpp"
#include "analysis/names/notation.hpp"
#include "analysis/signal/signal_data.hpp"

namespace kalvo::analysis {

class FormingRule {
 public:
  // The species of `blank` made of plasma atoms alone stand for the
  // templates of plasma species.
  FormingRule(std::shared_ptr<const IonTemplates> templates, const Blank& blank);

  // The first template the ion fits; none when it fits none.
  const IonTemplate* TemplateOf(const Formula& formula, const IonClass& ionClass) const;

  const IonTemplates& Templates() const { return *Templates_; }

 private:
  std::shared_ptr<const IonTemplates> Templates_;
  std::vector<std::array<std::uint8_t, kPlasmaAtoms.size()>> BlankSpecies_;
};

}  // namespace kalvo::analysis
