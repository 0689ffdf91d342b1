// Answers as tables and as streams through the C interface: the streamed
// document is the whole one byte for byte, every form carries the same
// rows, and a writer that stops gets an error, not a success.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "analysis_host.hpp"
#include "support/test_support.hpp"

namespace kalvo_test {
namespace {

// Asks interference, choice and correction questions on one analysis context and compares the
// forms an answer can take: JSON document, CSV, text, table document, heads and cells. A kept
// answer is read back from the context after the question, while a streamed one arrives in pieces
// at a callback that gathers them here. Both routes share the context, so the order of calls
// matters: what is read back belongs to the last question whose answer was kept. The later tests
// hold refused, stopped and over-budget questions to leaving that answer alone, and end with
// warnings and bytes that are not UTF-8.
struct Collected {
  std::string Text;
  // Counts the pieces accepted; the one refused is not counted, so after a stop it equals
  // StopAfter.
  std::size_t Pieces = 0;
  // The largest size_t is a count no run here reaches, so by default the collector takes the whole
  // stream.
  std::size_t StopAfter = static_cast<std::size_t>(-1);
};

// The return value steers the stream: 0 asks for more and 1 stops it.
int32_t KALVO_ANALYSIS_CALL Collect(void* user, const char* text, size_t size) {
  Collected& collected = *static_cast<Collected*>(user);
  // Tested before counting, so StopAfter is the number of pieces let through. With 1, the first
  // call finds 0 pieces and appends, the second finds 1 and refuses, leaving the text of the first
  // piece only.
  if (collected.Pieces == collected.StopAfter) return 1;
  ++collected.Pieces;
  collected.Text.append(text, size);
  return 0;
}

struct Streamed {
  // Starts as a value that is not success, so a result nobody filled in does not pass for one.
  int32_t Status = -1;
  Collected Out;
};

// Asks with the default threshold, atoms and components, so a streamed answer can be set against a
// kept one asked with the same targets and resolution. The question's status and what the
// collector took come back together; a failure is left to the caller to judge, since some tests
// want one.
Streamed Write(AnalysisHost& host, const std::vector<const char*>& targets, int32_t format, double resolution = 0.0,
               int32_t flags = 0, std::size_t stopAfter = static_cast<std::size_t>(-1)) {
  Streamed streamed;
  // Must be set before the question is asked, because the pieces arrive during that call.
  streamed.Out.StopAfter = stopAfter;
  streamed.Status = KalvoAnalysisWriteInterferences(
      host.Context(), targets.data(), targets.size(), nullptr, nullptr, KALVO_ANALYSIS_DEFAULT_THRESHOLD, resolution,
      KALVO_ANALYSIS_DEFAULT_ATOMS, nullptr, format, flags, &Collect, &streamed.Out);
  return streamed;
}

// Reads the answer kept on the host's context, so a question has to be asked first. The text is
// copied out, which lets a test go on to other questions and still compare it.
std::string Table(AnalysisHost& host, int32_t format) {
  const char* text = nullptr;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning a
  // string cannot do. After a failure the caller gets an empty string.
  EXPECT_EQ(KalvoAnalysisTable(host.Context(), format, &text), KALVO_ANALYSIS_OK)
      << KalvoAnalysisLastError(host.Context());
  return text == nullptr ? std::string() : std::string(text);
}

// Splits at newlines and counts only lines that end with one: "a\n\nb\n" gives "a", "" and "b",
// while "a\nb" gives just "a". A CSV whose last line lacked its newline would therefore come out a
// row short in the counts below.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(TableAnswers, TheStreamedAnswerIsTheKeptOneInEveryForm) {
  AnalysisHost host;
  const std::vector<const char*> targets = {"56Fe", "75As", "80Se", "0.3"};
  const char* document = nullptr;
  ASSERT_EQ(KalvoAnalysisInterferences(host.Context(), targets.data(), targets.size(), nullptr, nullptr,
                                       KALVO_ANALYSIS_DEFAULT_THRESHOLD, 3000, &document),
            KALVO_ANALYSIS_OK);
  // Copied like the tables after it, before the streaming calls use the same context again.
  const std::string whole = document;
  const std::string csv = Table(host, KALVO_ANALYSIS_FORMAT_CSV);
  const std::string text = Table(host, KALVO_ANALYSIS_FORMAT_TEXT);
  const Json table = Json::parse(Table(host, KALVO_ANALYSIS_FORMAT_TABLE));

  const Streamed json = Write(host, targets, KALVO_ANALYSIS_FORMAT_JSON, 3000);
  ASSERT_EQ(json.Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(json.Out.Text, whole);
  EXPECT_GT(json.Out.Pieces, targets.size()) << "a piece a target, and the document's end";
  EXPECT_EQ(Write(host, targets, KALVO_ANALYSIS_FORMAT_CSV, 3000).Out.Text, csv);
  EXPECT_EQ(Write(host, targets, KALVO_ANALYSIS_FORMAT_TEXT, 3000).Out.Text, text);
  // Compared as parsed JSON, so for this form the content has to agree and the spacing does not;
  // the three forms above are compared byte for byte.
  EXPECT_EQ(Json::parse(Write(host, targets, KALVO_ANALYSIS_FORMAT_TABLE, 3000).Out.Text), table);

  // The same rows in each: a CSV line, a table row and a document row per
  // interference, the numbers programs read being the document's own.
  const Json parsed = Json::parse(whole);
  // Adds up the interferences of the four targets; the CSV has one head line for them together,
  // hence rows + 1 below.
  std::size_t rows = 0;
  for (const Json& target : parsed["targets"]) rows += target["interferences"].size();
  const std::vector<std::string> csvLines = LinesOf(csv);
  ASSERT_EQ(csvLines.size(), rows + 1);
  EXPECT_EQ(csvLines[0],
            "target,target_mass,target_mz,formula,library_formula,mass,mz,abundance_percent,library_abundance_percent,"
            "orderings,class,template,tail,source,isotope_count,charge,isotope_list,delta_mass,"
            "delta_ppm,resolving_power,needed_resolution,resolved,verdict");
  ASSERT_EQ(table["sections"].size(), targets.size());
  const Json& first = parsed["targets"][0]["interferences"][0];
  const Json& cells = table["sections"][0]["rows"][0]["cells"];
  // Counts the columns whose key is also a field of the document's row. Columns without such a
  // field are skipped, so without the minimum of 10 afterwards a renaming of keys could leave the
  // loop comparing nothing and still passing.
  std::size_t keyed = 0;
  for (std::size_t i = 0; i < table["columns"].size(); ++i) {
    const std::string key = table["columns"][i]["key"];
    if (first.contains(key)) {
      EXPECT_EQ(cells[i]["value"], first[key]) << key;
      ++keyed;
    }
  }
  EXPECT_GE(keyed, 10U);
  // People read formulas raised in a table document, and in text when asked;
  // programs get the ASCII text.
  const Json& formula = table["sections"][0]["rows"][0]["cells"][3];
  // Index 3 is the formula's place in the column order, as in the CSV head: target, target_mass,
  // target_mz, formula. A column put in before it moves this index.
  EXPECT_EQ(formula["value"], first["formula"]);
  EXPECT_EQ(first["formula"], "40Ar14N1H");
  EXPECT_EQ(formula["text"], "⁴⁰Ar¹⁴N¹H");
  EXPECT_EQ(text.find("¹¹²Cd⁺⁺"), std::string::npos);
  EXPECT_NE(
      Write(host, targets, KALVO_ANALYSIS_FORMAT_TEXT, 3000, KALVO_ANALYSIS_RAISED_TEXT).Out.Text.find("⁴⁰Ar¹⁶O "),
      std::string::npos);
  // Section 3 is the target "0.3", asked for because it finds nothing: it keeps its section, with
  // no rows and a sentence to show instead.
  EXPECT_EQ(table["sections"][3]["rows"].size(), 0U);
  EXPECT_EQ(table["sections"][3]["when_empty"], "no interferences found");
  EXPECT_NE(text.find("R 3000, "), std::string::npos);
  EXPECT_NE(text.find("\n\nInterferences within 0.2 u of 75As"), std::string::npos) << "a blank line between targets";
}

// A zero-ended text each, as the cells' texts are laid out.
std::vector<std::string> ZeroEnded(const char* texts, std::size_t size) {
  // Cuts at each zero, so "A\0\0B\0" with size 5 gives "A", "" and "B". Empty texts must be kept,
  // because the callers find a cell by its position in the result.
  std::vector<std::string> split;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (texts[i] == '\0') {
      split.push_back(std::move(current));
      // A moved-from string is valid but its content is unspecified, so it is cleared before the
      // next text is gathered.
      current.clear();
    } else {
      current += texts[i];
    }
  }
  // Characters after the last zero are not added to the result; this reports them instead of
  // letting them vanish.
  EXPECT_EQ(current, "") << "the last text ends with a zero";
  return split;
}

TEST(TableAnswers, CellsAndHeadsAreTheTableWithoutItsText) {
  AnalysisHost host;
  const std::vector<const char*> targets = {"56Fe", "80Se", "0.3"};
  // With KEEP_ANSWER and no writer the answer is kept and nothing written.
  ASSERT_EQ(
      KalvoAnalysisWriteInterferences(host.Context(), targets.data(), targets.size(), nullptr, nullptr,
                                      KALVO_ANALYSIS_DEFAULT_THRESHOLD, 3000, KALVO_ANALYSIS_DEFAULT_ATOMS, nullptr,
                                      KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_KEEP_ANSWER, nullptr, nullptr),
      KALVO_ANALYSIS_OK);
  // The table and the heads are both taken from the kept answer here, before the question at the
  // end of the test replaces it.
  const Json table = Json::parse(Table(host, KALVO_ANALYSIS_FORMAT_TABLE));
  const Json heads = Json::parse(Table(host, KALVO_ANALYSIS_FORMAT_HEADS));
  const KalvoAnalysisTableCells* cells = nullptr;
  ASSERT_EQ(KalvoAnalysisTableRecords(host.Context(), &cells), KALVO_ANALYSIS_OK);
  ASSERT_NE(cells, nullptr);

  const Json& columns = table["columns"];
  ASSERT_EQ(cells->ColumnCount, columns.size());
  for (std::size_t c = 0; c < cells->ColumnCount; ++c) {
    // The string on the right makes this a comparison of contents; two char pointers would be
    // compared as addresses.
    EXPECT_EQ(cells->Columns[c].Key, columns[c]["key"].get<std::string>());
    EXPECT_EQ(cells->Columns[c].Title, columns[c]["title"].get<std::string>());
    EXPECT_EQ(cells->Columns[c].Numeric != 0, columns[c]["numeric"].get<bool>());
  }
  const std::vector<std::string> texts = ZeroEnded(cells->Texts, cells->TextsSize);
  const std::vector<std::string> shown = ZeroEnded(cells->Shown, cells->ShownSize);
  // Fatal, as are the size checks after it: the loops below index both lists by cell, and a short
  // list would be read past its end.
  ASSERT_EQ(texts.size(), cells->RowCount * cells->ColumnCount);
  ASSERT_EQ(shown.size(), texts.size());
  ASSERT_EQ(cells->SectionCount, targets.size());
  // Runs on across sections and is not reset, since the cells lie row after row in one flat array.
  // With 23 columns, column 3 of the second row is cell 1 * 23 + 3 = 26, whichever section that
  // row is in.
  std::size_t at = 0;
  for (std::size_t s = 0; s < cells->SectionCount; ++s) {
    const Json& rows = table["sections"][s]["rows"];
    // Fatal, because a section with a different number of rows would shift each later cell against
    // the table document.
    ASSERT_EQ(cells->SectionRows[s], rows.size()) << s;
    for (const Json& row : rows) {
      for (std::size_t c = 0; c < cells->ColumnCount; ++c, ++at) {
        const Json& cell = row["cells"][c];
        const std::string key = columns[c]["key"];
        EXPECT_EQ(shown[at], cell["text"].get<std::string>()) << key;
        // The kind says where a cell's value is held: numbers, integers and truths in Numbers, a
        // truth being 1.0 there, and texts in Texts. The shown text is checked above for each
        // kind, including a cell with no value.
        switch (cells->Kinds[at]) {
          case KALVO_ANALYSIS_CELL_NONE:
            EXPECT_TRUE(cell["value"].is_null()) << key;
            break;
          case KALVO_ANALYSIS_CELL_NUMBER:
          case KALVO_ANALYSIS_CELL_INTEGER:
            EXPECT_EQ(cells->Numbers[at], cell["value"].get<double>()) << key;
            break;
          case KALVO_ANALYSIS_CELL_TRUTH:
            EXPECT_EQ(cells->Numbers[at] == 1.0, cell["value"].get<bool>()) << key;
            break;
          case KALVO_ANALYSIS_CELL_TEXT:
            EXPECT_EQ(texts[at], cell["value"].get<std::string>()) << key;
            break;
          default:
            // The conversion to int prints the kind as a number even if its own type is a
            // character type.
            ADD_FAILURE() << "kind " << int{cells->Kinds[at]};
        }
      }
    }
  }
  // Shows that the walk over the sections came to the last cell, with none left over.
  EXPECT_EQ(at, texts.size());

  // The heads are the document with each target's rows left out.
  const char* document = nullptr;
  // The same targets, threshold and resolution as the question at the top, or the two documents
  // would differ in more than their rows.
  ASSERT_EQ(KalvoAnalysisInterferences(host.Context(), targets.data(), targets.size(), nullptr, nullptr,
                                       KALVO_ANALYSIS_DEFAULT_THRESHOLD, 3000, &document),
            KALVO_ANALYSIS_OK);
  Json whole = Json::parse(document);
  // Emptied and not erased: the heads keep the "interferences" key with an empty array, and the
  // comparison depends on it.
  for (Json& target : whole["targets"]) target["interferences"] = Json::array();
  EXPECT_EQ(heads, whole);
}

// The choice's table: a row per isotope whose values are the document's
// own, its verdict and note where people read them, and the windows'
// interferences as a table for people beside it, which programs' CSV and
// cells leave out.
TEST(TableAnswers, TheChoiceIsATableOfItsDocument) {
  AnalysisHost host;
  const char* json = nullptr;
  ASSERT_EQ(KalvoAnalysisChoose(host.Context(), "Fe", nullptr, "Cr:10", "oxide=0.02", nullptr,
                                KALVO_ANALYSIS_DEFAULT_THRESHOLD, 4000, &json),
            KALVO_ANALYSIS_OK)
      << KalvoAnalysisLastError(host.Context());
  const Json choice = Json::parse(json);
  const Json table = Json::parse(Table(host, KALVO_ANALYSIS_FORMAT_TABLE));
  const std::vector<std::string> csv = LinesOf(Table(host, KALVO_ANALYSIS_FORMAT_CSV));
  const std::string text = Table(host, KALVO_ANALYSIS_FORMAT_TEXT);
  const Json& isotopes = choice["isotopes"];

  // One CSV line an isotope after the head; the second section of the table adds none.
  ASSERT_EQ(csv.size(), isotopes.size() + 1);
  EXPECT_EQ(csv[0],
            "element,resolution,isotope,abundance_percent,signal_cps,interference_count,unresolved_count,"
            "needed_resolution,worst,bias,bias_low,bias_high,precision,figure,recommended");
  ASSERT_EQ(table["sections"].size(), 2U);
  const Json& ranked = table["sections"][0];
  const Json& columns = table["columns"];
  ASSERT_EQ(ranked["rows"].size(), isotopes.size());
  for (std::size_t r = 0; r < isotopes.size(); ++r) {
    const Json& isotope = isotopes[r];
    const Json& cells = ranked["rows"][r]["cells"];
    // Most columns take the isotope's field of the same name. The branches are for values that sit
    // elsewhere in the document or are derived, so a new column needs either a field of its own
    // name or a branch here.
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string key = columns[c]["key"];
      const Json& value = cells[c]["value"];
      if (key == "worst") {
        // The document holds an object for the worst interference and the table only its formula.
        // An isotope without one must give a null cell, which a default-made Json stands for.
        EXPECT_EQ(value, isotope["worst"].is_null() ? Json() : isotope["worst"]["formula"]);
      } else if (key == "recommended") {
        EXPECT_EQ(value, isotope["isotope"] == choice["recommended"]);
      } else if (key == "element") {
        // The element and the resolution belong to the whole question, so the document holds them
        // once and the table repeats them in each row.
        EXPECT_EQ(value, choice["element"]["symbol"]);
      } else if (key == "resolution") {
        EXPECT_EQ(value, choice["resolution"]);
      } else {
        EXPECT_EQ(value, isotope[key]) << key << " of " << isotope["isotope"];
      }
    }
    if (isotope["isotope"] == choice["recommended"]) {
      // "chosen" is an index into the ranked rows and not an isotope's name, so it has to follow
      // the order of the isotopes.
      EXPECT_EQ(ranked["chosen"], r);
    }
  }
  EXPECT_EQ(ranked["after"][0], choice["verdict"]);
  EXPECT_EQ(
      ranked["lines"][0],
      "Isotopes of iron (Fe) at 1 ug/L on a sector-field at R 4000, interferences within 0.2 u of at least 0.01 %");
  EXPECT_EQ(ranked["lines"][2], "formation factors: oxide=0.02");

  // The windows: every interference with a predicted signal, in columns of
  // their own.
  const Json& windows = table["sections"][1];
  std::size_t predicted = 0;
  for (const Json& isotope : isotopes) {
    for (const Json& row : isotope["interferences"])
      predicted += row["predicted"].is_object() && row["predicted"]["cps"] > 0;
  }
  EXPECT_GT(predicted, 0U);
  EXPECT_EQ(windows["rows"].size(), predicted);
  // The ranked section uses the columns at the document's top; this one must bring its own,
  // because its rows are interferences and not isotopes.
  ASSERT_TRUE(windows.contains("columns"));
  EXPECT_EQ(windows["columns"][1]["title"], "interference");
  EXPECT_EQ(windows["after"][0], choice["note"]);

  // People read the same: the rows aligned, the paragraphs wrapped.
  // At R 4000 a sector field passes a tenth of its low-resolution signal.
  EXPECT_NE(text.find("\n56Fe            91.754            6.6e+04"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\nIn each window, the interferences with a predicted signal"), std::string::npos);
  std::string note;
  // Takes what follows the last blank line, which must be the note, and undoes the wrapping by
  // joining its lines with single spaces. The result has to equal the document's note, so wrapping
  // may change only where lines break. The limit of 100 counts bytes.
  for (const std::string& line : LinesOf(text.substr(text.rfind("\n\n") + 2))) {
    EXPECT_LE(line.size(), 100U) << line;
    note += (note.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(note, choice["note"]);

  // The cells are the CSV's rows, the isotopes'.
  const KalvoAnalysisTableCells* cells = nullptr;
  ASSERT_EQ(KalvoAnalysisTableRecords(host.Context(), &cells), KALVO_ANALYSIS_OK);
  EXPECT_EQ(cells->ColumnCount, columns.size());
  // One section here against two in the table document: the windows are for people and stay out of
  // the cells.
  EXPECT_EQ(cells->SectionCount, 1U);
  EXPECT_EQ(cells->RowCount, isotopes.size());
  const char* heads = nullptr;
  // Heads are an interference answer's form, so a choice is refused them although its other forms
  // can be read.
  EXPECT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_HEADS, &heads), KALVO_ANALYSIS_BAD_ARGUMENT);
}

// The correction's table: for programs a row a step of every equation,
// its values the document's own; for people the equation, the terms and
// the sources, folded; and it is the last answer's table until the next.
TEST(TableAnswers, TheCorrectionIsATableOfItsDocument) {
  AnalysisHost host;
  const char* json = nullptr;
  // A sample of chloride and rare earths: argide and doubly charged ions
  // on 75As.
  ASSERT_EQ(
      KalvoAnalysisSetSample(host.Context(), "Cl:1%,Nd:1mg/L,Sm:1mg/L", nullptr, nullptr, nullptr, nullptr, &json),
      KALVO_ANALYSIS_OK);
  // Uses the sample set just before on the same context. The ratio given, 40Ar37Cl over 40Ar35Cl,
  // is what the measured coefficient checked further down comes from.
  ASSERT_EQ(KalvoAnalysisCorrect(host.Context(), "75As", "Ar,Cl", nullptr, "40Ar37Cl/40Ar35Cl=0.3200", nullptr, nullptr,
                                 nullptr, KALVO_ANALYSIS_DEFAULT_THRESHOLD, 0, 0, nullptr, &json),
            KALVO_ANALYSIS_OK)
      << KalvoAnalysisLastError(host.Context());
  const Json correction = Json::parse(json);
  const Json table = Json::parse(Table(host, KALVO_ANALYSIS_FORMAT_TABLE));
  const std::vector<std::string> csv = LinesOf(Table(host, KALVO_ANALYSIS_FORMAT_CSV));
  const std::string text = Table(host, KALVO_ANALYSIS_FORMAT_TEXT);

  // The steps depth first, as the document nests them.
  std::vector<std::pair<const Json*, const Json*>> steps;  // correction, step
  // A lambda cannot name itself while its type is being deduced, so it is handed itself as the
  // first argument.
  const auto walk = [&](const auto& self, const Json& term, const Json& step) -> void {
    // Recorded before the steps inside it: a step A holding B and C and followed by D gives A, B,
    // C, D, the order the rows must have. The entries point into the parsed correction, which must
    // outlive them unchanged.
    steps.emplace_back(&term, &step);
    for (const Json& inner : step["inside"]) self(self, term, inner);
  };
  for (const Json& term : correction["corrections"]) {
    for (const Json& step : term["steps"]) walk(walk, term, step);
  }
  // Makes sure there are enough steps for the comparison of rows to mean something.
  ASSERT_GT(steps.size(), 3U);
  ASSERT_EQ(csv.size(), steps.size() + 1);
  EXPECT_EQ(csv[0],
            "interference,depth,ion,family,at,through,coefficient,from_abundances,numerator_percent,"
            "denominator_percent,source,measured_ratio");
  const Json& rows = table["sections"][0]["rows"];
  const Json& columns = table["columns"];
  ASSERT_EQ(rows.size(), steps.size());
  bool measured = false;
  for (std::size_t r = 0; r < steps.size(); ++r) {
    const Json& step = *steps[r].second;
    const Json& cells = rows[r]["cells"];
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string key = columns[c]["key"];
      const Json& value = cells[c]["value"];
      // The interference is named on the correction, not on its steps, which is why each step is
      // kept with the correction it came from.
      if (key == "interference") {
        EXPECT_EQ(value, (*steps[r].first)["interference"]);
      } else if (key == "numerator_percent" || key == "denominator_percent") {
        // The two percentages are nested in the document, under the share_percent of the numerator
        // and of the denominator. Depth is passed over in the next branch: the document expresses
        // it by nesting.
        EXPECT_EQ(value, step[key == "numerator_percent" ? "numerator" : "denominator"]["share_percent"]) << key;
      } else if (key != "depth") {
        EXPECT_EQ(value, step[key]) << key << " of " << step["ion"];
      }
    }
    measured = measured || step["measured_ratio"].is_string();
  }
  EXPECT_TRUE(measured) << "the measured ratio replaces a coefficient";

  // People read the equation, the terms and the sources; not the steps'
  // own rows, and the sources fold away in a renderer.
  EXPECT_NE(text.find("\n75As = " + correction["equation"]["text"].get<std::string>() + "\n"), std::string::npos);
  EXPECT_NE(text.find("\ninterference  class "), std::string::npos) << text;
  // The ions lie at 40 + 35 = 75 and 40 + 37 = 77. A measured 77 to 75 ratio of 0.32 means the
  // signal at 75 is 1 / 0.32 = 3.125 times that at 77, which is the coefficient shown.
  EXPECT_NE(
      text.find("\nCoefficients and where they come from:\n  ClAr at m75 through m77: 3.125 from the measured ratio"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("isotopologue abundances,"), std::string::npos);
  EXPECT_TRUE(table["sections"].back()["folded"].get<bool>());
  EXPECT_EQ(table["sections"].back()["after"][0], correction["note"]);
  const KalvoAnalysisTableCells* cells = nullptr;
  ASSERT_EQ(KalvoAnalysisTableRecords(host.Context(), &cells), KALVO_ANALYSIS_OK);
  EXPECT_EQ(cells->RowCount, steps.size());

  // The next answer's table takes its place.
  ASSERT_EQ(host.Interferences({"80Se"}).Status, KALVO_ANALYSIS_OK);
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(LinesOf(Table(host, KALVO_ANALYSIS_FORMAT_CSV))[0].rfind("target,", 0), 0U);
}

TEST(TableAnswers, AWriterThatStopsGetsAnErrorAndTheAnswerBeforeStays) {
  AnalysisHost host;
  ASSERT_EQ(host.Interferences({"80Se"}).Status, KALVO_ANALYSIS_OK);
  const std::string before = Table(host, KALVO_ANALYSIS_FORMAT_CSV);
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_JSON, KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT,
                               KALVO_ANALYSIS_FORMAT_TABLE}) {
    // Two targets, so that a second piece is there to be refused. KEEP_ANSWER is set on purpose:
    // even a question asked to replace the kept answer must not do so when its writer stops.
    const Streamed stopped = Write(host, {"56Fe", "57Fe"}, format, 0.0, KALVO_ANALYSIS_KEEP_ANSWER, 1);
    EXPECT_EQ(stopped.Status, KALVO_ANALYSIS_FILE_ERROR) << format;
    // The one piece accepted stays with the caller, so the status and not the text tells that the
    // output is incomplete.
    EXPECT_EQ(stopped.Out.Pieces, 1U);
    EXPECT_NE(std::string(KalvoAnalysisLastError(host.Context())), "");
  }
  EXPECT_EQ(Table(host, KALVO_ANALYSIS_FORMAT_CSV), before);
}

TEST(TableAnswers, BadQuestionsWriteNothing) {
  AnalysisHost host;
  // 9 is not one of the forms, and the question is refused though its target is good.
  EXPECT_EQ(Write(host, {"56Fe"}, 9).Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  const Streamed unknown = Write(host, {"Xx"}, KALVO_ANALYSIS_FORMAT_CSV);
  EXPECT_NE(unknown.Status, KALVO_ANALYSIS_OK);
  // Not even the CSV's head line may go out before the targets are found to be good.
  EXPECT_EQ(unknown.Out.Text, "");
  // Null targets with a count of 0, and no writer while KEEP_ANSWER is not set. A null writer is
  // accepted elsewhere only together with that flag.
  EXPECT_EQ(KalvoAnalysisWriteInterferences(host.Context(), nullptr, 0, nullptr, nullptr, 0.01, 0,
                                            KALVO_ANALYSIS_DEFAULT_ATOMS, nullptr, KALVO_ANALYSIS_FORMAT_CSV, 0,
                                            nullptr, nullptr),
            KALVO_ANALYSIS_BAD_ARGUMENT);
  const char* text = nullptr;
  EXPECT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_JSON, &text), KALVO_ANALYSIS_BAD_ARGUMENT);
}

// A question is measured before it runs: past its budget of rows it is
// refused in every form with nothing written and no answer kept, the
// message naming the budget; the budget counts the answer's rows exactly.
TEST(TableAnswers, AQuestionPastItsRowBudgetIsRefusedBeforeItRuns) {
  AnalysisHost host;
  EXPECT_EQ(KalvoAnalysisHasFeature("row-budget"), 1);
  // Exactly the number of rows the search makes at 56Fe, which shows that the budget is inclusive;
  // 17 below is the first value to refuse it.
  ASSERT_EQ(KalvoAnalysisSetRowBudget(host.Context(), 18), KALVO_ANALYSIS_OK);
  // KEEP_ANSWER matters beyond this call: it leaves the answer that must still be readable after
  // the refusals.
  const Streamed fits = Write(host, {"56Fe"}, KALVO_ANALYSIS_FORMAT_CSV, 0.0, KALVO_ANALYSIS_KEEP_ANSWER);
  ASSERT_EQ(fits.Status, KALVO_ANALYSIS_OK);
  // The search makes 18 rows at 56Fe, of which 10 are ions that form: the
  // budget bounds what the search makes, which is what costs.
  EXPECT_EQ(LinesOf(fits.Out.Text).size(), 10U + 1U) << "56Fe holds 10 rows of ions that form";

  ASSERT_EQ(KalvoAnalysisSetRowBudget(host.Context(), 17), KALVO_ANALYSIS_OK);
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_JSON, KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT,
                               KALVO_ANALYSIS_FORMAT_TABLE}) {
    const Streamed refused = Write(host, {"56Fe", "75As"}, format);
    EXPECT_EQ(refused.Status, KALVO_ANALYSIS_OVER_BUDGET) << format;
    EXPECT_EQ(refused.Out.Pieces, 0U) << format;
    // Pins the whole message, including the budget in force and the target that passes it by
    // itself.
    EXPECT_EQ(std::string(KalvoAnalysisLastError(host.Context())),
              "the search would make more than 17 rows, the budget of rows (max rows); 56Fe alone makes more; ask "
              "for fewer atoms (below 4), components or targets, or a higher max rows");
  }
  const char* text = nullptr;
  EXPECT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &text), KALVO_ANALYSIS_OK)
      << "a refused question leaves the answer before it";
  // The budget is set on the context, so it binds the call that returns a document as it binds the
  // streaming one.
  const Answer document = host.Interferences({"56Fe"});
  EXPECT_EQ(document.Status, KALVO_ANALYSIS_OVER_BUDGET);
  EXPECT_TRUE(document.Document.is_null());

  // 0 is the default again, which the defaults document names.
  ASSERT_EQ(KalvoAnalysisSetRowBudget(host.Context(), 0), KALVO_ANALYSIS_OK);
  // The question refused just above now passes, so the refusal left nothing behind on the context.
  EXPECT_EQ(host.Interferences({"56Fe"}).Status, KALVO_ANALYSIS_OK);
  const Answer defaults = host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisDefaults(c, json); });
  EXPECT_EQ(defaults.Document["max_rows"], 1000000);
  EXPECT_EQ(KalvoAnalysisSetRowBudget(nullptr, 5), KALVO_ANALYSIS_BAD_ARGUMENT);
}

TEST(TableAnswers, WarningsOfTheLastQuestion) {
  AnalysisHost host;
  const std::vector<const char*> targets = {"56Fe"};
  Collected out;
  // "Ar" is named twice among the components, which is answered with a warning and not refused.
  ASSERT_EQ(KalvoAnalysisWriteInterferences(host.Context(), targets.data(), 1, "Ar,O,Ar", nullptr, 0.01, 0,
                                            KALVO_ANALYSIS_DEFAULT_ATOMS, nullptr, KALVO_ANALYSIS_FORMAT_CSV, 0,
                                            &Collect, &out),
            KALVO_ANALYSIS_OK);
  const char* json = nullptr;
  ASSERT_EQ(KalvoAnalysisWarnings(host.Context(), &json), KALVO_ANALYSIS_OK);
  EXPECT_EQ(Json::parse(json)["warnings"].size(), 1U);
  EXPECT_EQ(Write(host, targets, KALVO_ANALYSIS_FORMAT_CSV).Status, KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisWarnings(host.Context(), &json), KALVO_ANALYSIS_OK);
  // The second question names no components, so the list is empty again: warnings belong to the
  // last question and do not pile up.
  EXPECT_EQ(Json::parse(json)["warnings"].size(), 0U);
}

// Every form is UTF-8 whatever a file holds: an elements file whose symbol
// is the byte 0xD4 (no UTF-8) shows it as U+FFFD in the JSON, and so in the
// CSV, the text and the cells, kept or streamed.
TEST(TableAnswers, EveryFormReplacesBytesThatAreNotUtf8) {
  TempDir dir;
  // The odd symbol's mass of 55.94 is about 0.005 u from 56Fe, well inside the 0.2 u window, so it
  // turns up as an interference. In the literal, the space after the hex escape also ends it; a
  // hex digit there would be read as part of the byte.
  const std::filesystem::path file = dir.Write("odd.els",
                                               "Fe 55.93493554 91.754 1.0\n"
                                               "\xD4 55.9400000 50.0 1.0\n");
  AnalysisHost host;
  ASSERT_EQ(KalvoAnalysisReadElements(host.Context(), file.string().c_str(), nullptr), KALVO_ANALYSIS_OK);
  // The mass number 56 followed by the three UTF-8 bytes of U+FFFD, the name the replaced symbol
  // gives the isotope.
  const std::string replaced = "56\xEF\xBF\xBD";
  const Answer answer = host.Interferences({"56Fe"});
  ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
  ASSERT_NE(RowOf(answer, replaced), nullptr) << "JSON replaces the byte";
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT, KALVO_ANALYSIS_FORMAT_TABLE}) {
    const std::string kept = Table(host, format);
    EXPECT_NE(kept.find(replaced), std::string::npos) << format << "\n" << kept;
    // Looks for the raw byte as well, since a form could show the replacement in one column and
    // still pass the byte through in another.
    EXPECT_EQ(kept.find('\xD4'), std::string::npos) << format;
  }
  const KalvoAnalysisTableCells* cells = nullptr;
  ASSERT_EQ(KalvoAnalysisTableRecords(host.Context(), &cells), KALVO_ANALYSIS_OK);
  // Built with their sizes, because the cells' texts have zeros between them and a string made
  // from the pointer alone would end at the first.
  for (const std::string& texts :
       {std::string(cells->Texts, cells->TextsSize), std::string(cells->Shown, cells->ShownSize)}) {
    EXPECT_NE(texts.find(replaced), std::string::npos);
    EXPECT_EQ(texts.find('\xD4'), std::string::npos);
  }
  for (const int32_t format : {KALVO_ANALYSIS_FORMAT_CSV, KALVO_ANALYSIS_FORMAT_TEXT, KALVO_ANALYSIS_FORMAT_TABLE}) {
    // Raising rewrites the digits of a formula, so it has to work on the replaced symbol too. That
    // is also why only the replacement is looked for below and not "56" before it.
    for (const int32_t flags : {0, KALVO_ANALYSIS_RAISED_TEXT}) {
      const Streamed streamed = Write(host, {"56Fe"}, format, 0.0, flags);
      ASSERT_EQ(streamed.Status, KALVO_ANALYSIS_OK) << format;
      EXPECT_EQ(streamed.Out.Text.find('\xD4'), std::string::npos) << format;
      EXPECT_NE(streamed.Out.Text.find("\xEF\xBF\xBD"), std::string::npos) << format;
    }
  }
}

}  // namespace
}  // namespace kalvo_test
