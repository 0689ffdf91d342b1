// The mass and element queries and their cursors.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "elements/element_list.hpp"
#include "support/test_support.hpp"

using kalvo::ElementList;
using kalvo::IsotopeNode;
using kalvo_test::W;

namespace {

struct Isotope {
  std::uint16_t name;
  double mass, abundance;
};

// Ar, Ca and K share slot 40; Fe has four isotopes; C is one-letter.
const Isotope kIsotopes[] = {
    {0x4172, 35.9675, 0.3365}, {0x4172, 37.9627, 0.0632},  {0x4172, 39.9624, 99.6003}, {0x4361, 39.9626, 96.941},
    {0x4B00, 39.9640, 0.0117}, {0x4B00, 38.9637, 93.2581}, {0x4665, 53.9396, 5.845},   {0x4665, 55.9349, 91.754},
    {0x4665, 56.9354, 2.119},  {0x4665, 57.9333, 0.282},   {0x4300, 12.0, 98.93},      {0x4300, 13.0034, 1.07},
    {0x4E69, 57.9353, 68.077}, {0x4E69, 59.9308, 26.223},
};

class ElementQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    list.InstallPool(std::size(kIsotopes));
    for (const Isotope& i : kIsotopes) {
      IsotopeNode values;
      values.SetValues(i.name, i.mass, i.abundance, 1.0, 0);
      ASSERT_EQ(list.Insert(values), 1);
    }
  }
  double FirstMass(double m) {
    IsotopeNode n;
    return list.FirstMass(n, m) ? n.Record.Mass : -1.0;
  }
  double NextMass() {
    IsotopeNode n;
    return list.NextMass(n) ? n.Record.Mass : -1.0;
  }
  double FirstIsotope(const char* text) {
    IsotopeNode n;
    return list.FirstIsotope(n, W(text).c_str()) ? n.Record.Mass : -1.0;
  }
  double NextIsotope() {
    IsotopeNode n;
    return list.NextIsotope(n) ? n.Record.Mass : -1.0;
  }
  ElementList list;
};

}  // namespace

TEST_F(ElementQueries, FirstMassPicksTheSlotInSinglePrecision) {
  struct Case {
    double query;
    double first;
  };
  const Case cases[] = {{39.6, 39.9624}, {39.4, 38.9637}, {40.4999, 39.9624}, {12.0, 12.0},
                        {350.0, -1.0},   {-5.0, -1.0},    {41.0, -1.0}};
  for (const auto& c : cases) EXPECT_EQ(FirstMass(c.query), c.first) << c.query;

  // A mass just below a half-integer: stored one slot lower than the query looks.
  ElementList edge;
  IsotopeNode values;
  values.SetValues(0x4172, 27.4999999, 1.0, 1.0, 0);
  ASSERT_EQ(edge.Insert(values), 1);
  IsotopeNode found;
  EXPECT_NE(edge.SlotHead(27), nullptr);
  EXPECT_EQ(edge.FirstMass(found, 27.4999999), 0);
  EXPECT_EQ(edge.FirstMass(found, 27.0), 1);
}

TEST_F(ElementQueries, MassIterationWalksOneSlotAndSurvivesAFailedFirst) {
  EXPECT_EQ(FirstMass(40.0), 39.9624);
  EXPECT_EQ(NextMass(), 39.9626);
  EXPECT_EQ(FirstMass(41.0), -1.0);  // empty slot: the iteration goes on
  EXPECT_EQ(NextMass(), 39.9640);
  EXPECT_EQ(NextMass(), -1.0);
  EXPECT_EQ(NextMass(), -1.0);
  EXPECT_EQ(list.MassCursor().Id, 0);
}

TEST_F(ElementQueries, MassOfNotANumberFindsNothingAndMovesNoCursor) {
  EXPECT_EQ(FirstMass(40.0), 39.9624);
  EXPECT_EQ(FirstMass(std::numeric_limits<double>::quiet_NaN()), -1.0);
  EXPECT_EQ(NextMass(), 39.9626);
}

TEST_F(ElementQueries, ElementTexts) {
  struct Case {
    const char* text;
    double first;
  };
  const Case cases[] = {
      {"Fe", 53.9396}, {"fe", 53.9396}, {"FE", 53.9396}, {"Fe56", 53.9396}, {"56Fe", 55.9349}, {"58Fe", 57.9333},
      {"C", 12.0},     {"C12", 12.0},   {"C-12", 12.0},  {"13C", 13.0034},  {"Ca", 39.9626},   {"K", 39.9640},
      {"56", -1.0},    {" 12C", -1.0},  {"Xx", -1.0},    {"99Fe", -1.0},    {"", -1.0},        {"-12C", -1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstIsotope(c.text), c.first) << '"' << c.text << '"';
  IsotopeNode n;
  EXPECT_EQ(list.FirstIsotope(n, nullptr), 0);
  EXPECT_EQ(list.FirstOfElement(n, nullptr), 0);
  // A first character whose low byte is 0 and no letter after it: code 0.
  const KalvoWideChar zeroLow[] = {0x0100, '1', 0};
  EXPECT_EQ(list.FirstOfElement(n, zeroLow), 0);
}

TEST_F(ElementQueries, ElementIterationFollowsInsertionOrder) {
  EXPECT_EQ(FirstIsotope("Fe"), 53.9396);
  EXPECT_EQ(NextIsotope(), 55.9349);
  EXPECT_EQ(NextIsotope(), 56.9354);
  EXPECT_EQ(FirstIsotope("Xx"), -1.0);  // a failed first leaves the iteration
  EXPECT_EQ(NextIsotope(), 57.9333);
  EXPECT_EQ(NextIsotope(), -1.0);
  EXPECT_EQ(NextIsotope(), -1.0);

  EXPECT_EQ(FirstIsotope("56Fe"), 55.9349);
  EXPECT_EQ(NextIsotope(), 56.9354);  // goes on after the isotope found

  EXPECT_EQ(FirstIsotope("99Fe"), -1.0);  // element there, mass number not
  EXPECT_EQ(list.IsotopeCursor().Id, 0);
  EXPECT_EQ(NextIsotope(), -1.0);
}

TEST_F(ElementQueries, MainIsotopeIsTheMostAbundantAndEndsTheIteration) {
  IsotopeNode n;
  ASSERT_EQ(list.MainIsotope(n, W("fe").c_str()), 1);
  EXPECT_EQ(n.Record.Mass, 55.9349);
  EXPECT_EQ(NextIsotope(), -1.0);
  ASSERT_EQ(list.MainIsotope(n, W("Ar").c_str()), 1);
  EXPECT_EQ(n.Record.Mass, 39.9624);
  EXPECT_EQ(list.MainIsotope(n, W("56Fe").c_str()), 0);  // no mass numbers here
  EXPECT_EQ(list.MainIsotope(n, W("").c_str()), 0);
  EXPECT_EQ(list.MainIsotope(n, nullptr), 0);

  // Equal greatest abundances: the one inserted first.
  ElementList ties;
  ties.InstallPool(3);
  for (double m : {10.0, 11.0, 12.0}) {
    IsotopeNode values;
    values.SetValues(0x4200, m, m == 10.0 ? 1.0 : 50.0, 1.0, 0);
    ASSERT_EQ(ties.Insert(values), 1);
  }
  ASSERT_EQ(ties.MainIsotope(n, W("B").c_str()), 1);
  EXPECT_EQ(n.Record.Mass, 11.0);
}

TEST(ElementQueriesEmpty, AnEmptyListFindsNothing) {
  ElementList list;
  IsotopeNode n;
  EXPECT_EQ(list.FirstMass(n, 40.0), 0);
  EXPECT_EQ(list.NextMass(n), 0);
  EXPECT_EQ(list.FirstOfElement(n, W("Fe").c_str()), 0);
  EXPECT_EQ(list.NextIsotope(n), 0);
  EXPECT_EQ(list.MainIsotope(n, W("Fe").c_str()), 0);
}
