// The correction equations as people read them after a choice
// (`choose --corrections`).
#pragma once

#include <ostream>

#include "output.hpp"

namespace kalvo::tool {

// The equation of the context's last correction, its terms, what cannot
// be made and each coefficient's source, for people, as the library's
// table has them, without the lines of what was asked and the note.
void WriteCorrectionsForPeople(KalvoAnalysis* context, std::ostream& out);

}  // namespace kalvo::tool
