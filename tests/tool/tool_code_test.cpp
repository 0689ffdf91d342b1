// The tool's own pieces: argument forms, text conversion, the report
// writers and the layering of its settings source.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "input_parsing.hpp"
#include "interference_report.hpp"
#include "report_writers.hpp"
#include "tool_error.hpp"
#include "tool_settings.hpp"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {
namespace {

WideText W(const std::string& text) { return WideFromUtf8(text).value(); }

TEST(ParseNumber, AcceptsWholeFiniteDecimalsOnly) {
  const std::pair<const char*, double> accepted[] = {
      {"56", 56.0}, {"56.0", 56.0}, {"-1.5", -1.5}, {"+7", 7.0}, {".5", 0.5}, {"2e3", 2000.0}};
  for (const auto& [text, value] : accepted) EXPECT_EQ(ParseNumber(text), value) << text;
  for (const char* text : {"", "abc", "56Fe", "5 ", " 5", "nan", "inf", "-inf", "1e999", "0x10", "1e", "+"}) {
    EXPECT_FALSE(ParseNumber(text).has_value()) << text;
  }
}

TEST(ParseIsotopeName, ReadsThreeFormsAndRefusesTheRest) {
  for (const char* text : {"56Fe", "Fe56", "Fe-56"}) {
    const std::optional<IsotopeName> name = ParseIsotopeName(text);
    ASSERT_TRUE(name.has_value()) << text;
    EXPECT_EQ(name->MassNumber, 56);
    EXPECT_EQ(name->LibraryText(), "56Fe");
  }
  EXPECT_EQ(ParseIsotopeName("1h")->LibraryText(), "1h");
  for (const char* text : {"Fe", "56", "0Fe", "1234Fe", "56Fex", "56-Fe", "Fe--56", "5 6Fe", ""}) {
    EXPECT_FALSE(ParseIsotopeName(text).has_value()) << text;
  }
}

TEST(ParseTarget, TellsMassesFromIsotopes) {
  EXPECT_EQ(std::get<double>(ParseTarget("56.0")), 56.0);
  EXPECT_EQ(std::get<IsotopeName>(ParseTarget("56Fe")).Symbol, "Fe");
  for (const char* text : {"iron", "0", "-3", "nan"}) EXPECT_THROW(ParseTarget(text), ToolError) << text;
}

TEST(ParseComponents, ReadsSymbolsWithOptionalMinimums) {
  const std::vector<ComponentChoice> components = ParseComponents("Ar,O:0.1,n");
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components[0].Symbol, "Ar");
  EXPECT_FALSE(components[0].MinimumPercent.has_value());
  EXPECT_EQ(components[1].MinimumPercent, 0.1);
  EXPECT_EQ(components[2].Symbol, "n");
  for (const char* text : {"", "Ar,", ",Ar", "Ar,,O", "Arg", "A1", "Ar:", "Ar:x", "Ar:-1", "Ar:101", "Ar:1:2"}) {
    try {
      ParseComponents(text);
      ADD_FAILURE() << text;
    } catch (const ToolError& error) {
      EXPECT_EQ(error.Status(), ExitStatus::kUsageError) << text;
    }
  }
}

TEST(WideText, ConvertsWellFormedUtf8AndRefusesTheRest) {
  const WideText wide = W("Fe \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(wide.size(), 9u);  // the last character is a surrogate pair
  EXPECT_EQ(Utf8FromWide(wide.c_str()), "Fe \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  for (const char* text : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"}) {
    EXPECT_FALSE(WideFromUtf8(text).has_value()) << text;
  }
  const KalvoWideChar unpaired[] = {'a', 0xD800, 'b', 0xDC00, 0};
  EXPECT_EQ(Utf8FromWide(unpaired), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(Utf8FromWide(nullptr), "");
}

Report SampleReport() {
  Report report;
  report.Heading = "Sample";
  report.Rows.Columns = {{"name", "name", false, false}, {"value", "value (u)", true, false}, {"note", "note", false, true}};
  report.Rows.Rows = {
      {TextCell("a,b"), {"1.5", 1.5}, TextCell("say \"hi\"")},
      {TextCell("long name"), {"22.25", 22.25}, {"", nullptr}},
  };
  return report;
}

TEST(ReportWriters, TableAlignsAndHidesProgramColumns) {
  std::ostringstream out;
  WriteTable(SampleReport(), out);
  EXPECT_EQ(out.str(),
            "Sample\n"
            "name       value (u)\n"
            "a,b              1.5\n"
            "long name      22.25\n");
}

TEST(ReportWriters, CsvQuotesWhatNeedsIt) {
  std::ostringstream out;
  WriteCsv(SampleReport(), out);
  EXPECT_EQ(out.str(),
            "name,value,note\n"
            "\"a,b\",1.5,\"say \"\"hi\"\"\"\n"
            "long name,22.25,\n");
}

TEST(ReportWriters, JsonShapes) {
  Report list = SampleReport();
  std::ostringstream plain;
  WriteJson(list, plain);
  const Json array = Json::parse(plain.str());
  ASSERT_TRUE(array.is_array());
  EXPECT_EQ(array[0]["name"], "a,b");
  EXPECT_EQ(array[1]["value"], 22.25);
  EXPECT_TRUE(array[1]["note"].is_null());

  list.Context["target"] = "56Fe";
  list.ListKey = "things";
  std::ostringstream withContext;
  WriteJson(list, withContext);
  const Json object = Json::parse(withContext.str());
  EXPECT_EQ(object["target"], "56Fe");
  EXPECT_EQ(object["things"].size(), 2u);

  Report single = SampleReport();
  single.Rows.Rows.pop_back();
  single.Shape = ReportShape::kSingle;
  std::ostringstream one;
  WriteJson(single, one);
  EXPECT_EQ(Json::parse(one.str())["value"], 1.5);
}

TEST(ResolvingPowerTest, IsTheTargetMassOverTheDistance) {
  EXPECT_NEAR(*ResolvingPower(55.93493554, 55.957297743), 2501.3, 0.1);
  EXPECT_NEAR(*ResolvingPower(55.93493554, 55.91), 2243.2, 0.1);
  EXPECT_FALSE(ResolvingPower(55.9, 55.9).has_value());
}

// A settings file held in memory.
class MapSource final : public SettingsSource {
 public:
  explicit MapSource(std::map<std::pair<std::string, std::string>, std::string> values) : values_(std::move(values)) {}
  std::int32_t ReadSetting(const WChar* section, const WChar* key, const WChar*, WChar* value, std::int32_t capacity,
                           std::int32_t, std::int32_t) override {
    const auto found = values_.find({Utf8FromWide(section), Utf8FromWide(key)});
    if (found == values_.end()) return 0;
    const WideText text = W(found->second).substr(0, static_cast<std::size_t>(capacity));
    text.copy(value, text.size());
    value[text.size()] = 0;
    return 1;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

SettingsLayer Layer(std::optional<std::pair<std::string, std::string>> file, std::optional<std::vector<std::string>> components) {
  SettingsLayer layer;
  if (file) layer.InterferenceFile = SettingsFileLocation{W(file->first), W(file->second)};
  if (components) {
    layer.Components.emplace();
    for (const std::string& entry : *components) layer.Components->push_back(W(entry));
  }
  return layer;
}

TEST(ToolSettingsSourceTest, CommandLineOverFileOverDefaults) {
  MapSource file({{{"Setup", "Librpath"}, "/file"},
                  {{"Setup", "IntfLibrname"}, "file.ils"},
                  {{"interference", "000"}, "N"},
                  {{"CONTROL", "LASTMASS"}, "250"}});
  const SettingsLayer defaults = Layer(std::pair<std::string, std::string>{"/bundled", "interfer.ils"},
                                       std::vector<std::string>{"C", "H", "N", "O", "Ar"});

  ToolSettingsSource fileOnly(SettingsLayer{}, defaults, &file);
  EXPECT_EQ(InterferenceFileOf(fileOnly), "/file/file.ils");
  // The file's one entry stands alone: no default entry joins it.
  EXPECT_EQ(ComponentEntriesOf(fileOnly), std::vector<std::string>{"N"});
  EXPECT_EQ(LookUp(fileOnly, "CONTROL", "LASTMASS"), "250");

  ToolSettingsSource commandLine(Layer(std::pair<std::string, std::string>{"/mine", "mine.ils"},
                                       std::vector<std::string>{"O,0.1", "Ar"}),
                                 defaults, &file);
  EXPECT_EQ(InterferenceFileOf(commandLine), "/mine/mine.ils");
  EXPECT_EQ(ComponentEntriesOf(commandLine), (std::vector<std::string>{"O,0.1", "Ar"}));

  MapSource empty({});
  ToolSettingsSource defaultsOnly(SettingsLayer{}, defaults, &empty);
  EXPECT_EQ(InterferenceFileOf(defaultsOnly), "/bundled/interfer.ils");
  EXPECT_EQ(ComponentEntriesOf(defaultsOnly).size(), 5u);
  EXPECT_FALSE(LookUp(defaultsOnly, "Setup", "Kalvorname").has_value());
}

TEST(ToolSettingsSourceTest, LastMassZeroMeansNoInterferenceFile) {
  for (const char* text : {"0", " 0", "+0", "4294967296"}) {
    MapSource file({{{"CONTROL", "LASTMASS"}, text}});
    ToolSettingsSource source(SettingsLayer{}, Layer(std::pair<std::string, std::string>{"/b", "i.ils"}, std::nullopt), &file);
    EXPECT_FALSE(InterferenceFileOf(source).has_value()) << text;
  }
  MapSource noDigits({{{"CONTROL", "LASTMASS"}, "none"}});
  ToolSettingsSource source(SettingsLayer{}, Layer(std::pair<std::string, std::string>{"/b", "i.ils"}, std::nullopt), &noDigits);
  EXPECT_EQ(InterferenceFileOf(source), "/b/i.ils");
}

TEST(ToolSettingsSourceTest, AnswersWithinTheCapacity) {
  ToolSettingsSource source(Layer(std::pair<std::string, std::string>{std::string(300, 'd'), "x"}, std::nullopt),
                            SettingsLayer{}, nullptr);
  WChar value[kSettingRoom];
  std::fill(std::begin(value), std::end(value), WChar('?'));
  ASSERT_EQ(source.ReadSetting(W("Setup").c_str(), W("Librpath").c_str(), value, value, kSettingCapacity, 11, 0), 1);
  EXPECT_EQ(value[kSettingCapacity], 0);
  EXPECT_EQ(Utf8FromWide(value), std::string(kSettingCapacity, 'd'));
  EXPECT_EQ(source.ReadSetting(W("interference").c_str(), W("000").c_str(), value, value, kSettingCapacity, 11, 0), 0);
}

}  // namespace
}  // namespace kalvo::tool
