// Storage and insertion: bucket heads, element nodes, the mass table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "elements/element_list.hpp"
#include "support/test_support.hpp"

using kalvo::ElementList;
using kalvo::IsotopeNode;

namespace {

constexpr std::uint16_t kFe = 0x4665, kZn = 0x5A6E, kGd = 0x4764, kAr = 0x4172;

IsotopeNode Values(std::uint16_t name, double mass, double abundance = 1.0) {
  IsotopeNode node;
  node.SetValues(name, mass, abundance, 1.0, 0);
  return node;
}

std::vector<double> SlotMasses(const ElementList& list, int slot) {
  std::vector<double> masses;
  for (const IsotopeNode* n = list.SlotHead(slot); n != nullptr; n = n->MassLink) masses.push_back(n->Record.Mass);
  return masses;
}

}  // namespace

TEST(ElementList, NewListIsEmpty) {
  ElementList list;
  for (int b = 0; b < ElementList::kBucketCount; ++b) EXPECT_EQ(list.BucketHead(b).Id, 0);
  for (int s = 0; s < ElementList::kSlotCount; ++s) EXPECT_EQ(list.SlotHead(s), nullptr);
  EXPECT_EQ(list.InsertCount(), 0);
  EXPECT_FALSE(list.HasPool());
}

TEST(ElementList, BucketOfFoldsFirst) {
  struct Case {
    std::uint16_t code;
    int bucket;
  };
  const Case cases[] = {{0x4800, 17}, {0x4865, 2}, {0x6865, 2}, {0x4172, 8}, {kFe, 0}, {kZn, 0}, {kGd, 0}, {0x4269, 0}};
  for (const auto& c : cases) EXPECT_EQ(ElementList::BucketOf(c.code), c.bucket) << std::hex << c.code;
}

TEST(ElementList, MassSlots) {
  struct Case {
    double mass;
    int slot;
  };
  const Case cases[] = {{39.9624, 40},
                        {27.5, 28},
                        {27.4999, 27},
                        {298.7, 299},
                        {1e9, 299},
                        {-2.0, 0},
                        {0.4, 0},
                        {-0.4, 0},
                        {std::numeric_limits<double>::infinity(), 299},
                        {-std::numeric_limits<double>::infinity(), 0},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(ElementList::MassSlotOf(c.mass), c.slot) << c.mass;
}

TEST(ElementList, FirstIsotopeFillsTheBucketHead) {
  ElementList list;
  list.InstallPool(4);
  ASSERT_EQ(list.Insert(Values(kAr, 39.9624)), 1);
  const IsotopeNode& head = list.BucketHead(8);
  EXPECT_EQ(head.Id, 0x8001);
  EXPECT_EQ(head.Record.Name, kAr);
  EXPECT_EQ(list.SlotHead(40), &head);
  EXPECT_EQ(head.MassLink, nullptr);
  EXPECT_EQ(list.PoolUsed(), 0);  // the head needed no pool node
}

TEST(ElementList, IsotopesOfOneElementChainInOrder) {
  ElementList list;
  list.InstallPool(4);
  for (double m : {53.9396, 55.9349, 56.9354}) ASSERT_EQ(list.Insert(Values(kFe, m)), 1);
  const IsotopeNode& head = list.BucketHead(0);
  const IsotopeNode* second = head.NextIso;
  ASSERT_NE(second, nullptr);
  const IsotopeNode* third = second->NextIso;
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->NextIso, nullptr);
  EXPECT_EQ(head.PrevIso, nullptr);
  EXPECT_EQ(second->PrevIso, &head);
  EXPECT_EQ(third->PrevIso, second);
  EXPECT_EQ(second->Id, 2);
  EXPECT_EQ(third->Id, 3);
  EXPECT_EQ(head.ElemLink, nullptr);
}

TEST(ElementList, AnElementComingBackJoinsItsOwnElementNode) {
  ElementList list;
  list.InstallPool(8);
  ASSERT_EQ(list.Insert(Values(kFe, 55.9349)), 1);
  ASSERT_EQ(list.Insert(Values(kZn, 63.9291)), 1);
  ASSERT_EQ(list.Insert(Values(kGd, 157.924)), 1);
  ASSERT_EQ(list.Insert(Values(kZn, 65.926)), 1);
  ASSERT_EQ(list.Insert(Values(kFe, 53.9396)), 1);

  const IsotopeNode& head = list.BucketHead(0);
  ASSERT_NE(head.ElemLink, nullptr);
  const IsotopeNode& zinc = *head.ElemLink;
  ASSERT_NE(zinc.ElemLink, nullptr);
  const IsotopeNode& gadolinium = *zinc.ElemLink;
  EXPECT_EQ(gadolinium.ElemLink, nullptr);  // three element nodes, not four
  EXPECT_EQ(zinc.Record.Name, kZn);
  ASSERT_NE(zinc.NextIso, nullptr);
  EXPECT_EQ(zinc.NextIso->Record.Mass, 65.926);
  EXPECT_EQ(zinc.NextIso->PrevIso, &zinc);
  ASSERT_NE(head.NextIso, nullptr);
  EXPECT_EQ(head.NextIso->Record.Mass, 53.9396);
}

TEST(ElementList, NamesDifferingInCaseGetTwoElementNodes) {
  ElementList list;
  list.InstallPool(4);
  ASSERT_EQ(list.Insert(Values(kFe, 55.9349)), 1);
  ASSERT_EQ(list.Insert(Values(0x4645, 53.9396)), 1);  // "FE"
  const IsotopeNode& head = list.BucketHead(0);
  ASSERT_NE(head.ElemLink, nullptr);
  EXPECT_EQ(head.ElemLink->Record.Name, 0x4645);
  EXPECT_EQ(head.NextIso, nullptr);
}

TEST(ElementList, MassTableKeepsAscendingMassAndInsertionOrderForTies) {
  ElementList list;
  list.InstallPool(8);
  for (double m : {39.9640, 39.9624, 39.9626}) ASSERT_EQ(list.Insert(Values(kAr, m)), 1);
  EXPECT_EQ(SlotMasses(list, 40), (std::vector<double>{39.9624, 39.9626, 39.9640}));

  ASSERT_EQ(list.Insert(Values(0x4B00, 39.9626, 7.0)), 1);  // same mass as an earlier one
  std::vector<double> abundances;
  for (const IsotopeNode* n = list.SlotHead(40); n != nullptr; n = n->MassLink)
    abundances.push_back(n->Record.Abundance);
  EXPECT_EQ(abundances, (std::vector<double>{1.0, 1.0, 7.0, 1.0}));
}

// Each mass goes before the first mass of its slot that is strictly
// heavier, whatever order the masses come in, masses that are not numbers
// included (they land in slot 0 and are heavier than nothing).
TEST(ElementList, MassSlotOrderForAnyOrderOfInsertion) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<double>> sequences{
      {0.3, nan, 0.1, 0.2, nan, 0.4, 0.35, -0.0, 0.0},
      {0.1, 0.2, 0.2, 0.3},
      {0.4, 0.3, 0.2, 0.1},
      {nan, 0.2, 0.1},
      {0.2, 0.1, nan, 0.15},
  };
  auto text = [](const std::vector<double>& masses) {
    std::string out;
    for (double m : masses) out += (std::isnan(m) ? std::string("nan") : std::to_string(m)) + " ";
    return out;
  };
  for (const std::vector<double>& masses : sequences) {
    ElementList list;
    list.InstallPool(masses.size());
    std::vector<double> expected;
    for (double m : masses) {
      ASSERT_EQ(list.Insert(Values(kAr, m)), 1);
      auto place = expected.begin();
      while (place != expected.end() && !(*place > m)) ++place;
      expected.insert(place, m);
    }
    EXPECT_EQ(text(SlotMasses(list, 0)), text(expected)) << text(masses);
  }
}

TEST(ElementList, ExhaustedPoolRefusesAndChangesNothing) {
  ElementList list;
  list.InstallPool(1);
  ASSERT_EQ(list.Insert(Values(kFe, 55.9349)), 1);  // bucket head
  ASSERT_EQ(list.Insert(Values(kFe, 53.9396)), 1);  // the one pool node
  const IsotopeNode head = list.BucketHead(0);
  const IsotopeNode* slot57 = list.SlotHead(57);
  EXPECT_EQ(list.Insert(Values(kFe, 56.9354)), 0);
  EXPECT_EQ(list.Insert(Values(kZn, 63.9291)), 0);
  EXPECT_EQ(list.InsertCount(), 2);
  EXPECT_EQ(list.PoolUsed(), 1);
  EXPECT_EQ(list.BucketHead(0).ElemLink, head.ElemLink);
  EXPECT_EQ(list.BucketHead(0).NextIso->NextIso, nullptr);
  EXPECT_EQ(list.SlotHead(57), slot57);
  // An empty bucket head still takes its first isotope.
  EXPECT_EQ(list.Insert(Values(kAr, 39.9624)), 1);
}

TEST(ElementList, WithoutAPoolOnlyBucketHeadsFill) {
  ElementList list;
  EXPECT_EQ(list.Insert(Values(kAr, 39.9624)), 1);
  EXPECT_EQ(list.Insert(Values(kAr, 35.9675)), 0);
}

TEST(ElementList, RefusesIsotopesBeyondFifteenBitSequenceNumbers) {
  ElementList list;
  list.InstallPool(ElementList::kMaxIsotopes + 1);
  // Many names and masses keep every chain short.
  auto values = [](int i) { return Values(static_cast<std::uint16_t>(0x4000 + i % 4096), i % 300); };
  for (int i = 0; i < ElementList::kMaxIsotopes; ++i) ASSERT_EQ(list.Insert(values(i)), 1) << i;
  const auto used = list.PoolUsed();
  EXPECT_EQ(list.Insert(values(ElementList::kMaxIsotopes)), 0);
  EXPECT_EQ(list.InsertCount(), ElementList::kMaxIsotopes);
  EXPECT_EQ(list.PoolUsed(), used);
}
