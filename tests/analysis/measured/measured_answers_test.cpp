// Measured intensities through the C interface: the forms instruments
// export, the reader's refusals, and explain on real laser-ablation runs of
// two basalt glasses (tests/analysis/data/ablation-runs, from the public
// lasertram repository, public domain / CC0): BHVO-2G quantified with
// BCR-2G as the standard and 29Si as the internal standard, against the
// GeoReM preferred values (Jochum et al.).  The plain reduction of
// Longerich et al. (J. Anal. At. Spectrom. 11 (1996) 899) reaches 0.93 to
// 1.18 of them on these runs; the fit must stay within a factor of 1.25.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis_host.hpp"

namespace kalvo_test {
namespace {

// Measurement text goes through the C interface, and the JSON answers, statuses and error texts
// that come back are checked. An AnalysisHost holds one context that keeps what it has read, so
// order matters: a sample must be read before explain, and a standard before explain can name a
// material. Read and ExplainOf turn the C calls into Answers, and ReadGlasses loads the real runs
// with their reference values. The refusal cases each take a new host, so nothing left by one case
// can decide the next. The table belongs to the context's latest answer, not to the measurement.
const std::string kSpectra = std::string(KALVO_ANALYSIS_TEST_DATA) + "/ablation-runs/";

// Opened in binary so the reader sees the file's own line endings and bytes. A file that cannot be
// opened gives an empty string and no error, so a missing data file shows up later, for instance
// as a symbol absent from ReferenceOf's map.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

Answer Read(AnalysisHost& host, int32_t role, const std::string& name, const std::string& text) {
  return host.Ask([&](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisReadMeasurement(c, role, name.c_str(), text.data(), text.size(), json);
  });
}

// Null means not given: without windows explain finds them itself, without a material it uses no
// standard, and without an internal standard it answers in ug/L.
Answer ExplainOf(AnalysisHost& host, const char* candidates, const char* blankTime, const char* signalTime,
                 const char* material, const char* internal) {
  return host.Ask([&](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisExplain(c, candidates, blankTime, signalTime, material, internal, json);
  });
}

TEST(MeasuredReading, HeaderCellsAsInstrumentsWriteThem) {
  struct Case {
    const char* Header;
    const char* Isotope;  // null: no isotope
    bool Read;
    const char* Reason;  // part of the reason when not read
  };
  const Case cases[] = {
      {"7Li", "7Li", true, nullptr},
      {"Li7", "7Li", true, nullptr},
      {"Li-7", "7Li", true, nullptr},
      {"Li7 -> 7", "7Li", true, nullptr},
      {"7  Li  [ No Gas ]", "7Li", true, nullptr},
      {"56 -> 56  Fe  [ He ]", "56Fe", true, nullptr},
      {"89 -> 105  Y  [ O2 ]", "89Y", false, "mass-shifted"},
      {"Sample Name", nullptr, false, "names no isotope"},
  };
  for (const Case& c : cases) {
    AnalysisHost host;
    // The 24Mg column keeps the table readable when the header under test is not. With 89Y read as
    // mass-shifted and no other isotope, the whole text would be refused instead of one channel
    // being marked unread.
    const std::string text = std::string("Time [Sec],") + c.Header + ",24Mg\n0.1,10,20\n0.2,11,21\n";
    const Answer read = Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "run.csv", text);
    ASSERT_EQ(read.Status, KALVO_ANALYSIS_OK) << c.Header << ": " << read.Error;
    // The time column is channel 0 and is itself marked as not read, so the header under test is
    // channel 1.
    const Json& channel = read.Document["channels"][1];
    EXPECT_EQ(read.Document["kind"], "isotope table");
    EXPECT_TRUE(read.Document["time_resolved"]);
    EXPECT_EQ(read.Document["channels"][0]["read"], false);
    EXPECT_EQ(channel["read"], c.Read) << c.Header;
    if (c.Isotope != nullptr) {
      // The isotope and the read mark are separate: the mass-shifted yttrium column still names
      // 89Y although it is not read.
      EXPECT_EQ(channel["isotope"], c.Isotope) << c.Header;
    } else {
      EXPECT_TRUE(channel["isotope"].is_null()) << c.Header;
    }
    if (c.Reason != nullptr) {
      EXPECT_NE(channel["reason"].get<std::string>().find(c.Reason), std::string::npos) << channel["reason"];
    }
  }
}

TEST(MeasuredReading, TablesAndSpectraInTheirForms) {
  struct Case {
    const char* What;
    const char* Text;
    const char* Kind;
    // Data rows alone count. The first case has a preamble, a blank line and a header, yet gives 2
    // rows.
    int Rows;
    bool Profile;
  };
  // The separator decides what a comma means. In "0,1;12,5;30" the semicolons split the cells, so
  // the row is 0.1, 12.5 and 30; in "40,5e8" the comma splits, giving mass 40 with 5e8 counts.
  const Case cases[] = {
      {"preamble, tabs, rows of samples",
       "Exported by the instrument\nBatch 12\n\nSample\t7Li\t208Pb\nblank\t12\t30\nrock 1\t4500\t9000\n",
       "isotope table", 2, false},
      {"semicolons and decimal commas", "Time;Li7;Pb208\n0,1;12,5;30\n0,2;13;31\n", "isotope table", 2, false},
      {"a spectrum with a header, one value a mass", "m/z,cps\n7,100\n23,2000\n40,5e8\n", "spectrum", 3, false},
      {"a spectrum without a header", "7\t100\n23\t2000\n", "spectrum", 2, false},
      {"a profile", "6.8,10\n6.9,50\n7.0,90\n7.1,50\n7.2,10\n", "spectrum", 5, true},
  };
  for (const Case& c : cases) {
    AnalysisHost host;
    const Answer read = Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "m.csv", c.Text);
    ASSERT_EQ(read.Status, KALVO_ANALYSIS_OK) << c.What << ": " << read.Error;
    EXPECT_EQ(read.Document["kind"], c.Kind) << c.What;
    EXPECT_EQ(read.Document["rows"], c.Rows) << c.What;
    EXPECT_EQ(read.Document["profile"], c.Profile) << c.What;
  }
  // A null text forgets the measurement: explain then has no sample.
  AnalysisHost host;
  // This read has to succeed, or the refusal at the end would show only that the host never had a
  // sample.
  ASSERT_EQ(Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "m.csv", "7,100\n").Status, KALVO_ANALYSIS_OK);
  const Answer forgotten = host.Ask([](KalvoAnalysis* c, const char** json) {
    return KalvoAnalysisReadMeasurement(c, KALVO_ANALYSIS_MEASURED_SAMPLE, "m.csv", nullptr, 0, json);
  });
  EXPECT_EQ(forgotten.Status, KALVO_ANALYSIS_OK);
  EXPECT_EQ(ExplainOf(host, nullptr, nullptr, nullptr, nullptr, nullptr).Status, KALVO_ANALYSIS_BAD_ARGUMENT);
}

TEST(MeasuredReading, RefusesWithTheLineOrTheBound) {
  std::string wide = "Sample";
  // One sample column and 1100 isotope columns make 1101, the count the refusal has to quote
  // against its bound of 1024.
  for (int i = 0; i < 1100; ++i) wide += ",7Li";
  wide += "\n";
  std::string preamble;
  // 250 lines of words run past the 200 lines in which the reader looks for a table, so it must
  // give up with that bound in its message.
  for (int i = 0; i < 250; ++i) preamble += "a line of words\n";
  struct Case {
    const char* What;
    std::string Text;
    const char* Message;
  };
  const Case cases[] = {
      {"a bad number", "Time,7Li\n0.1,12\n0.2,1.2.3\n", "m.csv, line 3: '1.2.3' is not a number"},
      {"an empty cell", "Time,7Li,24Mg\n0.1,12,\n", "line 2: 2 cells, fewer than the 3 columns"},
      {"more cells than the header", "Time,7Li\n0.1,12,13\n", "line 2: 3 cells, more than the 2 columns"},
      {"too many columns", wide, "1101 columns, more than the 1024"},
      {"only a mass-shifted reading", "Time,89 -> 105 Y [ O2 ]\n0.1,12\n", "no column of the header is an isotope"},
      {"a time that goes back", "Time,7Li\n0.2,12\n0.1,13\n", "line 3: the time '0.1' does not follow"},
      {"a spectrum of three columns", "7,100\n8,100,3\n", "line 2: 3 cells; a spectrum has two columns"},
      {"an m/z beyond the masses", "7,100\n400,3\n", "line 2: the m/z '400' is not above 0"},
      {"a header and no rows", "Time,7Li\n", "the table has a header but no rows"},
      {"an empty file (a byte-order mark alone)", "\xEF\xBB\xBF", "empty"},
      {"white space only", " \n\t\n", "empty"},
      {"words only", preamble, "in the first 200 lines"},
  };
  for (const Case& c : cases) {
    AnalysisHost host;
    const Answer read = Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "m.csv", c.Text);
    EXPECT_EQ(read.Status, KALVO_ANALYSIS_BAD_ARGUMENT) << c.What;
    // Matched as a part of the error, so a case need not repeat the file name or the rest of the
    // sentence.
    EXPECT_NE(read.Error.find(c.Message), std::string::npos) << c.What << ": " << read.Error;
    EXPECT_TRUE(read.Document.is_null()) << c.What;
  }
  AnalysisHost host;
  const Answer role = Read(host, 9, "m.csv", "7,100\n");
  EXPECT_EQ(role.Status, KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_NE(role.Error.find("unknown measurement role 9"), std::string::npos);
  const std::string values = "material,element\nBCR-2G,Li\n";
  EXPECT_EQ(KalvoAnalysisSetReferenceValues(host.Context(), "ref.csv", values.data(), values.size()),
            KALVO_ANALYSIS_BAD_ARGUMENT);
  EXPECT_NE(std::string(KalvoAnalysisLastError(host.Context())).find("ref.csv, line 1"), std::string::npos);
}

// BHVO-2G's reference values, by element.
std::map<std::string, double> ReferenceOf(const std::string& material) {
  std::map<std::string, double> values;
  std::istringstream lines(FileText(kSpectra + "reference-values.csv"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, element, value;
    std::getline(fields, name, ',');
    std::getline(fields, element, ',');
    std::getline(fields, value, ',');
    // Converted only for rows of the wanted material, so the heading never reaches std::stod,
    // which throws on words. Should an element appear twice for a material, the later row wins.
    if (name == material) values[element] = std::stod(value);
  }
  return values;
}

// The ASSERT macros need a function returning void, and a failure here leaves this helper, not the
// test that called it.
void ReadGlasses(AnalysisHost& host) {
  ASSERT_EQ(
      Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "la-icp-ms-BHVO-2G.csv", FileText(kSpectra + "la-icp-ms-BHVO-2G.csv"))
          .Status,
      KALVO_ANALYSIS_OK);
  ASSERT_EQ(
      Read(host, KALVO_ANALYSIS_MEASURED_STANDARD, "la-icp-ms-BCR-2G.csv", FileText(kSpectra + "la-icp-ms-BCR-2G.csv"))
          .Status,
      KALVO_ANALYSIS_OK);
  const std::string values = FileText(kSpectra + "reference-values.csv");
  ASSERT_EQ(KalvoAnalysisSetReferenceValues(host.Context(), "reference-values.csv", values.data(), values.size()),
            KALVO_ANALYSIS_OK);
}

TEST(Explain, QuantifiesBhvo2gOnBcr2gWithin125PercentFoundOrGivenWindows) {
  const std::map<std::string, double> reference = ReferenceOf("BHVO-2G");
  struct Windows {
    const char* Blank;
    const char* Signal;
    bool Found;
  };
  // The same limits are applied to both runs, so windows given by hand and windows found by
  // explain must each lead to acceptable values.
  for (const Windows& windows : {Windows{nullptr, nullptr, true}, Windows{"0:14,132:155", "20:125", false}}) {
    AnalysisHost host;
    ReadGlasses(host);
    const Answer answer = ExplainOf(host, nullptr, windows.Blank, windows.Signal, "BCR-2G", "29Si=230460ug/g");
    ASSERT_EQ(answer.Status, KALVO_ANALYSIS_OK) << answer.Error;
    const Json& d = answer.Document;
    EXPECT_EQ(d["found_windows"], windows.Found);
    EXPECT_EQ(d["unit"], "ug/g");
    // The blank is a list of windows and the signal a single one, so the indexes differ:
    // blank_time[0][1] is the end of the first blank window, while signal_time[1] is the end of
    // the signal.
    if (windows.Found) {
      // The gas blank before the rise near 15 s, the signal well inside
      // the ablation, which ends near 130 s.
      EXPECT_LT(d["blank_time"][0][1].get<double>(), 15.0);
      EXPECT_GT(d["signal_time"][0].get<double>(), 15.0);
      EXPECT_LT(d["signal_time"][1].get<double>(), 130.0);
      EXPECT_GT(d["blank_time"][1][0].get<double>(), 130.0);
    }
    int checked = 0;
    for (const Json& element : d["elements"]) {
      const std::string symbol = element["symbol"];
      // Silicon is the internal standard, so its value must come back exactly as given. It is left
      // out of the ratio check and of the count.
      if (symbol == "Si") {
        EXPECT_DOUBLE_EQ(element["value"].get<double>(), 230460.0);
        continue;
      }
      // Asserted first because reference.at throws on a symbol the file does not list.
      ASSERT_EQ(reference.count(symbol), 1u) << symbol;
      const double ratio = element["value"].get<double>() / reference.at(symbol);
      // The factor works both ways, from 1/1.25 = 0.8 up to 1.25: against a reference of 100 ug/g,
      // a value must lie above 80 and below 125.
      EXPECT_GT(ratio, 1.0 / 1.25) << symbol;
      EXPECT_LT(ratio, 1.25) << symbol;
      EXPECT_LE(element["low"].get<double>(), element["value"].get<double>());
      EXPECT_GE(element["high"].get<double>(), element["value"].get<double>());
      ++checked;
    }
    // Without this count an answer with few or no elements would pass, since the loop above would
    // have little to check.
    EXPECT_EQ(checked, 11);
    // One isotope an element: the fit explains every mass and invents
    // nothing it cannot tell apart.
    for (const Json& mass : d["masses"]) {
      // The tolerance is relative with a small absolute part, so a mass measured as 0 still has
      // room for rounding. At 1e6 measured, the residual must stay below about 1.
      EXPECT_LT(std::fabs(mass["residual"].get<double>()), 1e-6 * std::fabs(mass["measured"].get<double>()) + 1e-6)
          << mass["mz"];
    }
    // 57Fe carries 40Ca16O1H in this Ca-rich glass: estimated through the
    // tune's formation ratios, flagged, and far too small to move Fe
    // within the factor (under a thousandth of the signal).
    bool flagged = false;
    for (const Json& flag : d["flags"]) {
      // A flag without a mass reads as 0 here and is passed over.
      if (flag["kind"] == "corrected" && flag.value("mz", 0) == 57 &&
          flag["message"].get<std::string>().find("40Ca16O1H") != std::string::npos) {
        flagged = true;
      }
    }
    EXPECT_TRUE(flagged);
    for (const Json& mass : d["masses"]) {
      if (mass["mz"] != 57) continue;
      for (const Json& contributor : mass["contributors"]) {
        if (contributor["ion"] == "40Ca16O1H") {
          // Shares are fractions of the mass's signal, so the correction must be present and yet
          // below 0.1 percent.
          EXPECT_GT(contributor["share"].get<double>(), 0.0);
          EXPECT_LT(contributor["share"].get<double>(), 1e-3);
        }
      }
    }
  }
}

TEST(Explain, TheAnswersTableAndPicture) {
  AnalysisHost host;
  ReadGlasses(host);
  ASSERT_EQ(ExplainOf(host, "Li,Fe,Ca", nullptr, nullptr, "BCR-2G", "29Si=230460ug/g").Status, KALVO_ANALYSIS_OK);
  const char* csv = nullptr;
  ASSERT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &csv), KALVO_ANALYSIS_OK);
  // Copied at once, so the checks do not depend on how long the returned pointer stays valid.
  const std::string table(csv);
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "kind,item,value,unit,low,high,measured,explained,residual,made_of,flags");
  // The leading line break ties the match to the start of a row, so the same words inside another
  // cell would not count.
  EXPECT_NE(table.find("\nelement,Fe,"), std::string::npos);
  EXPECT_NE(table.find("\nmass,57,"), std::string::npos);
  const char* svg = nullptr;
  ASSERT_EQ(KalvoAnalysisPicture(host.Context(), &svg), KALVO_ANALYSIS_OK);
  EXPECT_NE(std::string(svg).find("class=\"fitted\""), std::string::npos);
  // Another answer takes the table's place.
  ASSERT_EQ(host.Ask([](KalvoAnalysis* c, const char** json) { return KalvoAnalysisFormula(c, "40Ar16O", 0.01, json); })
                .Status,
            KALVO_ANALYSIS_OK);
  ASSERT_EQ(KalvoAnalysisTable(host.Context(), KALVO_ANALYSIS_FORMAT_CSV, &csv), KALVO_ANALYSIS_OK);
  // Searched without the line break, so the old iron row may not remain anywhere in the new table.
  EXPECT_EQ(std::string(csv).find("element,Fe"), std::string::npos);
}

TEST(Explain, WithoutAStandardByTheRsfsOrTheModelsSensitivity) {
  // Glow-discharge style: copper's beam (both isotopes) equals cobalt's,
  // and every RSF of the bundled file is 1, so copper's content is
  // cobalt's.
  AnalysisHost host;
  // The copper masses add up to 6.9e5 + 3.1e5 = 1e6, the same as cobalt at mass 59. There is no
  // time column, so no windows are involved.
  ASSERT_EQ(Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "gd.csv", "m/z,cps\n59,1e6\n63,6.9e5\n65,3.1e5\n").Status,
            KALVO_ANALYSIS_OK);
  const Answer rsf = ExplainOf(host, "Co,Cu", nullptr, nullptr, nullptr, "59Co=100ug/g");
  ASSERT_EQ(rsf.Status, KALVO_ANALYSIS_OK) << rsf.Error;
  EXPECT_EQ(rsf.Document["unit"], "ug/g");
  std::map<std::string, double> values;
  for (const Json& element : rsf.Document["elements"]) values[element["symbol"]] = element["value"];
  EXPECT_DOUBLE_EQ(values["Co"], 100.0);
  // The 69 to 31 split only approximates copper's natural abundances, hence a tolerance where
  // cobalt, the given value, must match exactly. A missing element would read as 0 from the map
  // and fail.
  EXPECT_NEAR(values["Cu"], 100.0, 0.5);
  // Without an internal standard: ug/L by the model's sensitivity.
  const Answer plain = ExplainOf(host, "Co,Cu", nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(plain.Status, KALVO_ANALYSIS_OK) << plain.Error;
  EXPECT_EQ(plain.Document["unit"], "ug/L");
  // Only the sign is checked, because this value rests on the model's sensitivity and not on a
  // known content.
  EXPECT_GT(plain.Document["elements"][0]["value"].get<double>(), 0.0);
}

TEST(Explain, RefusesWhatItCannotAnswer) {
  struct Case {
    const char* What;
    const char* Blank;
    const char* Signal;
    const char* Material;
    const char* Internal;
    const char* Message;
  };
  // Arguments not under test are null or valid. The internal standard is matched by isotope, so
  // 28Si is refused although 29Si was measured, and 500:600 lies beyond the rows of the run.
  const Case cases[] = {
      {"a window backwards", nullptr, "120:20", nullptr, nullptr, "signal time: '120:20' is not a window"},
      {"two signal windows", nullptr, "20:30,40:50", nullptr, nullptr, "one window"},
      {"an unknown material", nullptr, nullptr, "NIST 610", nullptr, "no material 'NIST 610'"},
      {"an internal standard without a unit", nullptr, nullptr, "BCR-2G", "29Si=230460", "of the form 29Si=230460ug/g"},
      {"an internal standard not measured", nullptr, nullptr, "BCR-2G", "28Si=230460ug/g", "28Si was not measured"},
      {"a window of no rows", nullptr, "500:600", nullptr, nullptr, "fewer than two rows in the signal window"},
  };
  for (const Case& c : cases) {
    AnalysisHost host;
    // With sample, standard and reference values all loaded, the refusal can come only from the
    // argument under test.
    ReadGlasses(host);
    const Answer answer = ExplainOf(host, nullptr, c.Blank, c.Signal, c.Material, c.Internal);
    EXPECT_EQ(answer.Status, KALVO_ANALYSIS_BAD_ARGUMENT) << c.What;
    EXPECT_NE(answer.Error.find(c.Message), std::string::npos) << c.What << ": " << answer.Error;
  }
  AnalysisHost host;
  ASSERT_EQ(Read(host, KALVO_ANALYSIS_MEASURED_SAMPLE, "m.csv", "7,100\n").Status, KALVO_ANALYSIS_OK);
  // Here a sample is present but no standard, so naming a material has nothing to be compared
  // with.
  const Answer standard = ExplainOf(host, nullptr, nullptr, nullptr, "BCR-2G", nullptr);
  EXPECT_NE(standard.Error.find("no standard measurement"), std::string::npos) << standard.Error;
}

}  // namespace
}  // namespace kalvo_test
