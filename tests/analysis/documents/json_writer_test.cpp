// The JSON writer: valid documents whatever the text, and no number that
// JSON cannot hold.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analysis/documents/json_writer.hpp"

namespace kalvo::analysis {
namespace {

TEST(JsonWriter, WritesValidJsonWhateverTheText) {
  JsonWriter json;
  json.BeginObject();
  json.Key("controls").String("quote\"and\\slash line\nend\ttab\x01");
  json.Key("not utf-8").String("\xFF\xFE ok");
  json.Key("numbers").BeginArray().Number(7.38).Number(-0.0).Integer(-3).EndArray();
  json.Key("empty").BeginObject().EndObject();
  json.Key("flags").BeginArray().Bool(true).Null().EndArray();
  json.EndObject();
  const nlohmann::json parsed = nlohmann::json::parse(*json.Finish());
  EXPECT_EQ(parsed["controls"], "quote\"and\\slash line\nend\ttab\x01");
  EXPECT_EQ(parsed["not utf-8"], "\xEF\xBF\xBD\xEF\xBF\xBD ok");
  EXPECT_EQ(parsed["numbers"], nlohmann::json::parse("[7.38, -0.0, -3]"));
  EXPECT_TRUE(parsed["empty"].empty());
  EXPECT_EQ(parsed["flags"], nlohmann::json::parse("[true, null]"));
}

// JSON has no infinity or NaN: a document with one is refused, naming the
// member, rather than handed out with a null where a number belongs.
TEST(JsonWriter, RefusesADocumentWithANumberThatIsNotFinite) {
  for (const double bad : {1e300 * 1e300, -1e300 * 1e300, std::nan("")}) {
    JsonWriter json;
    json.BeginObject().Key("mass").Number(56.0).Key("screening_figure").Number(bad).Key("after").Number(bad);
    json.EndObject();
    const Outcome<std::string> document = json.Finish();
    ASSERT_FALSE(document);
    EXPECT_EQ(document.Failure().Code, Status::kBadArgument);
    EXPECT_NE(document.Failure().Message.find("screening_figure"), std::string::npos) << document.Failure().Message;
  }
}

}  // namespace
}  // namespace kalvo::analysis
