// The interference file together with the settings that lead to it.  The
// input is a head, a separator line "%%" and the interference file:
//
//   56.0 0.01        the mass and the threshold of the search
//   Ar               up to four component entries, one a line
//   O,0.1
//   %%
//   55.9573 0.9936 ArO
//
// Without a separator the whole input is the file, searched at 56.0 with
// the threshold 0.01 and the components Ar and O.  The target writes a
// settings file that names the bundled light elements, the interference file and
// the entries, reads the elements through the settings and runs the search
// through the exports, checking every result; then it makes the file's last
// change an hour old, so that the library keeps the file's entries, and
// asks again: the kept entries must answer as the file read for the query.
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_support.hpp"
#include "robustness/list_contents.hpp"
#include "search_check.hpp"
#include "support/environment.hpp"
#include "support/test_support.hpp"

using kalvo_fuzz::Require;

namespace {

// Every combination of up to three components is tried, so the entries
// are few enough to keep a search within a few milliseconds.
constexpr std::size_t kMaxEntries = 4;

struct Search {
  double mass = 56.0;
  double threshold = 0.01;
  std::vector<std::string> entries{"Ar", "O"};
};

// The head's first line gives the mass and the threshold as the C library
// reads numbers, so that NaN, infinities and hexadecimal forms reach the
// search too; the next lines are the entries.
Search ParseHead(std::string_view head) {
  Search search;
  if (head.empty()) return search;
  search.entries.clear();
  std::size_t lineEnd = head.find('\n');
  const std::string first(head.substr(0, lineEnd));
  char* end = nullptr;
  const double mass = std::strtod(first.c_str(), &end);
  if (end != first.c_str()) {
    search.mass = mass;
    const char* rest = end;
    const double threshold = std::strtod(rest, &end);
    if (end != rest) search.threshold = threshold;
  }
  while (lineEnd != std::string_view::npos && search.entries.size() < kMaxEntries) {
    head.remove_prefix(lineEnd + 1);
    lineEnd = head.find('\n');
    if (head.empty()) break;
    search.entries.emplace_back(head.substr(0, lineEnd));
  }
  return search;
}

// The scratch folder, holding the bundled isotopes of hydrogen to calcium:
// every input reads them into a new list, and the light elements keep
// that read short while giving the components plenty to combine.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path data(KALVO_SOURCE_DATA_DIR);
    const std::string bundled = kalvo_fuzz::ReadWholeFile(data / "elements.els");
    const std::size_t scandium = bundled.find("\nSc ");
    Require(scandium != std::string::npos, "the bundled elements reach scandium");
    return kalvo_fuzz::WriteScratchFile("elements.els", bundled.substr(0, scandium + 1)).parent_path();
  }();
  return folder;
}

void WriteSettings(const Search& search) {
  std::string text = "[Setup]\nLibrpath=" + Folder().string() +
                     "\nKalvorname=elements.els\nIntfLibrname=interfer.ils\n[interference]\n";
  for (std::size_t i = 0; i < search.entries.size(); ++i) {
    text += "00" + std::to_string(i) + "=" + search.entries[i] + "\n";
  }
  const auto settings = kalvo_fuzz::WriteScratchFile("kalvo.ini", text);
  static const bool named = (kalvo_test::SetEnvironment("KALVO_SETTINGS", settings.string()), true);
  (void)named;
}

// Every result of a search, bit for bit.
using Results = std::vector<std::tuple<std::basic_string<KalvoWideChar>, std::uint64_t, std::uint64_t, std::int32_t>>;

Results AllResults(KalvoList* list, double mass, double threshold) {
  Results results;
  InterferenceRecord record{};
  for (std::int32_t found = KalvoFirstInterference(list, &record, mass, threshold); found != 0;
       found = KalvoNextInterference(list, &record)) {
    results.emplace_back(record.Formula, std::bit_cast<std::uint64_t>(record.Mass),
                         std::bit_cast<std::uint64_t>(record.Abundance), record.IsotopeCount);
  }
  return results;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kalvo_fuzz::SplitInput input = kalvo_fuzz::SplitAtSeparator(kalvo_fuzz::Bytes(data, size));
  const Search search = ParseHead(input.head);
  Folder();
  WriteSettings(search);
  const std::filesystem::path file = kalvo_fuzz::WriteScratchFile("interfer.ils", input.body);

  const kalvo_test::List list(KalvoCreateList());
  Require(list != nullptr, "a list is created");
  Require(KalvoReadElements(list.get(), nullptr) == 1, "the elements are read through the settings");

  kalvo_fuzz::CheckedSearch(list.get(), search.mass, search.threshold);
  const Results read = AllResults(list.get(), search.mass, search.threshold);
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  Require(AllResults(list.get(), search.mass, search.threshold) == read, "the kept file answers as the file read");
  return 0;
}
