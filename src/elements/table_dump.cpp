// A text picture of both tables of a list, for diagnosis: every node with
// its address and links.
#include <locale>
#include <sstream>
#include <string>

#include "elements/element_list.hpp"
#include "platform/platform.hpp"
#include "settings/library_settings.hpp"

namespace kalvo {
namespace {

constexpr std::size_t kLogFileNameRoom = 256;

// Pieces shared by the lines of both walks, up to the mass.
void WriteNodeStart(std::ostream& out, char marker, std::uint16_t line, const IsotopeNode& node) {
  out << marker << line << "\tId " << (node.Id & kSequenceMask) << "\t@" << static_cast<const void*>(&node) << " Name ";
  out << SymbolCharacters<char>(node.Record.Name);
  out << "\tMass " << node.Record.Mass << "   \t";
}

}  // namespace

void ElementList::WriteTableDump() const {
  const std::optional<WString> logPath = LogFilePathOf(Settings());
  if (!logPath) return;

  // The picture is formed in the classic locale, whatever the host set.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "\nWalk through masstable\n\n";
  std::uint16_t line = 1;
  for (const IsotopeNode* first : MassTable_) {
    for (const IsotopeNode* node = first; node != nullptr; node = node->MassLink) {
      WriteNodeStart(out, node == first ? '#' : '+', line++, *node);
      out << "MassLink " << static_cast<const void*>(node->MassLink) << "\n";
    }
  }
  out << "\n\n";
  line = 1;
  out << "\nWalk through hashtable\n\n";
  for (const IsotopeNode& head : HashTable_) {
    for (const IsotopeNode* element = &head; element != nullptr; element = element->ElemLink) {
      for (const IsotopeNode* node = element; node != nullptr && node->Id != 0; node = node->NextIso) {
        const char marker = node != element ? '|' : (element == &head ? '#' : '+');
        WriteNodeStart(out, marker, line++, *node);
        out << "ElemLink " << static_cast<const void*>(node->ElemLink) << " NextIso "
            << static_cast<const void*>(node->NextIso) << " PrevIso " << static_cast<const void*>(node->PrevIso)
            << "\n";
      }
    }
  }

  platform::File file = platform::OpenTextForWriting(*logPath, kLogFileNameRoom);
  if (!file) return;
  const std::string text = out.str();
  std::fwrite(text.data(), 1, text.size(), file.get());
}

}  // namespace kalvo
