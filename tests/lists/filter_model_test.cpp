// The filter builder's model over a fake link: rows built from criteria and
// criteria built back from rows per operator, values and display texts,
// LIKE support, filter streams and files, failed loads and saves, applying
// to the link's own criteria.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "lib/data/cxVariants.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/colors.h"
#include "tests/lists/filter_fixture.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lists::testing {
namespace {

using data::TcxFilterOperatorKind;
using FOK = data::TcxFilterOperatorKind;
using FCO = editors::TcxFilterControlOperator;
using lookandfeel::testing::ControlTest;

class FilterModelTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    units = std::make_unique<FilterUnitsScope>();
    link = new FakeFilterLink;
    link->AddStandardItems();
    builder = Place<TcxFilterControl>(0, 0, 400, 250);
    builder->SetLinkComponent(link);
  }
  void TearDown() override {
    builder->SetLinkComponent(nullptr);
    builder->Free();
    delete link;
    units.reset();
    ControlTest::TearDown();
  }
  data::TcxFilterCriteria* linkCriteria() { return &link->criteria; }
  // Builds rows from the link's criteria through UpdateFilter.
  void Show() { builder->UpdateFilter(); }

  std::unique_ptr<FilterUnitsScope> units;
  FakeFilterLink* link = nullptr;
  TcxFilterControl* builder = nullptr;
};

TEST_F(FilterModelTest, NestedCriteriaBuildsRowsDepthFirst) {
  // A = 1 AND (B like 'x%' OR C is null)
  data::TcxFilterCriteria* c = linkCriteria();
  c->AddItem(nullptr, link->LinkOf(0), FOK::foEqual, rtl::Variant(1), u"1");
  data::TcxFilterCriteriaItemList* group = c->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboOr);
  c->AddItem(group, link->LinkOf(1), FOK::foLike, rtl::Variant(rtl::String(u"x%")), u"x%");
  c->AddItem(group, link->LinkOf(2), FOK::foEqual, rtl::Null(), u"");
  Show();
  EXPECT_EQ(DescribeRows(builder),
            "group 0\n"
            "  Produto 1 1\n"
            "  group 1\n"
            "    Quantidade 7 x%\n"
            "    Data 9 \n");
  // The root's caption and button.
  EXPECT_EQ(builder->Root()->Caption(), u"<root>");
  EXPECT_EQ(builder->Root()->ButtonText(), u"Filter");
  EXPECT_FALSE(builder->Rows(3)->IsLast());
  EXPECT_TRUE(builder->Rows(4)->IsLast());
}

struct OperatorCase {
  FCO op;
  int item;
  std::vector<rtl::Variant> values;
  std::vector<const char16_t*> texts;
  FOK storedKind;
  const char16_t* storedDisplay;
};

// A between whose values do not compare (a NaN read from a file) keeps
// their order: a filter saved, read back and saved again is the same.
TEST_F(FilterModelTest, BetweenValuesThatDoNotCompareKeepTheirOrder) {
  const rtl::Variant nan(std::numeric_limits<double>::quiet_NaN());
  struct Case {
    rtl::Variant first, second;
    const char16_t *firstText, *secondText, *display;
  } const cases[] = {{nan, rtl::Variant(3), u"x", u"3", u"x;3"}, {rtl::Variant(3), nan, u"3", u"x", u"3;x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.display));
    builder->Clear();
    builder->AddCondition(builder->Root());
    auto* row = builder->Rows(1)->Condition();
    row->SetItem(1);
    row->SetOperator(FCO::fcoBetween);
    row->InitValues(true);
    row->Values()->Values(0)->Value = c.first;
    row->Values()->Values(0)->ValueText = c.firstText;
    row->Values()->Values(1)->Value = c.second;
    row->Values()->Values(1)->ValueText = c.secondText;
    ASSERT_TRUE(builder->BuildFromRows());
    auto* stored = static_cast<data::TcxFilterCriteriaItem*>(builder->Criteria()->Root()->Items(0));
    EXPECT_EQ(stored->DisplayValue(), c.display);
    const std::string bytes = CriteriaBytes(builder->Criteria());
    builder->BuildFromCriteria();
    ASSERT_TRUE(builder->BuildFromRows());
    EXPECT_EQ(CriteriaBytes(builder->Criteria()), bytes);
  }
}

// Each operator family from a new condition to the criteria and back.
TEST_F(FilterModelTest, EveryOperatorFamilyGoesToTheCriteriaAndBack) {
  const OperatorCase cases[] = {
      {FCO::fcoEqual, 0, {rtl::Variant(rtl::String(u"Etanol"))}, {u"Etanol"}, FOK::foEqual, u"Etanol"},
      {FCO::fcoEqual, 0, {rtl::Variant(rtl::String(u""))}, {u""}, FOK::foEqual, u""},
      {FCO::fcoNotEqual, 1, {rtl::Variant(7)}, {u"7"}, FOK::foNotEqual, u"7"},
      {FCO::fcoNonBlanks, 1, {rtl::Null()}, {u""}, FOK::foNotEqual, u"blank"},
      {FCO::fcoLess, 1, {rtl::Variant(7)}, {u"7"}, FOK::foLess, u"7"},
      {FCO::fcoGreaterEqual, 4, {rtl::Variant(2)}, {u"2"}, FOK::foGreaterEqual, u"2"},
      {FCO::fcoLike, 0, {rtl::Variant(rtl::String(u""))}, {u""}, FOK::foLike, u"blank"},
      {FCO::fcoNotLike, 0, {rtl::Variant(rtl::String(u"Dies%"))}, {u"Dies%"}, FOK::foNotLike, u"Dies%"},
      {FCO::fcoBlanks, 2, {rtl::Null()}, {u""}, FOK::foEqual, u"blank"},
      {FCO::fcoNonBlanks, 2, {rtl::Null()}, {u""}, FOK::foNotEqual, u"blank"},
      {FCO::fcoBetween, 1, {rtl::Variant(5), rtl::Variant(3)}, {u"5", u"3"}, FOK::foBetween, u"3;5"},
      {FCO::fcoNotBetween, 1, {rtl::Variant(3), rtl::Variant(3)}, {u"a", u"b"}, FOK::foNotBetween, u"a;b"},
      {FCO::fcoInList, 4, {rtl::Variant(4)}, {u"4"}, FOK::foInList, u"4"},
      {FCO::fcoNotInList, 4, {rtl::Variant(1), rtl::Variant(9), rtl::Variant(2)}, {u"1", u"9", u"2"},
       FOK::foNotInList, u"1;9;2"},
      {FCO::fcoToday, 2, {rtl::Null()}, {u""}, FOK::foToday, u"blank"},
  };
  for (const OperatorCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    builder->Clear();
    builder->AddCondition(builder->Root());
    auto* row = builder->Rows(1)->Condition();
    ASSERT_NE(row, nullptr);
    row->SetItem(c.item);
    row->SetOperator(c.op);
    row->InitValues(true);
    for (size_t v = 0; v < c.values.size(); ++v) {
      if (static_cast<int>(v) >= row->Values()->Count()) row->Values()->AddValue();
      row->Values()->Values(static_cast<int>(v))->Value = c.values[v];
      row->Values()->Values(static_cast<int>(v))->ValueText = c.texts[v];
    }
    ASSERT_TRUE(builder->BuildFromRows());
    auto* stored = static_cast<data::TcxFilterCriteriaItem*>(builder->Criteria()->Root()->Items(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->OperatorKind(), c.storedKind);
    EXPECT_EQ(stored->DisplayValue(), c.storedDisplay);
    EXPECT_EQ(stored->ItemLink(), link->LinkOf(c.item));
    if (cxFilterOperatorIsBetween(c.op)) {
      ASSERT_TRUE(rtl::VarIsArray(stored->Value()));
      EXPECT_EQ(rtl::VarArrayHighBound(stored->Value(), 1) - rtl::VarArrayLowBound(stored->Value(), 1), 1);
      // The smaller first.
      EXPECT_LE(data::VarCompare(rtl::VarArrayGet(stored->Value(), 0), rtl::VarArrayGet(stored->Value(), 1)), 0);
    }
    if (cxFilterOperatorIsInList(c.op)) {
      ASSERT_TRUE(rtl::VarIsArray(stored->Value()));
      EXPECT_EQ(rtl::VarArrayHighBound(stored->Value(), 1) - rtl::VarArrayLowBound(stored->Value(), 1) + 1,
                static_cast<int>(c.values.size()));
    }
    // Back to rows: the same operator, item and value count.
    const std::string bytes = CriteriaBytes(builder->Criteria());
    builder->BuildFromCriteria();
    auto* again = builder->Rows(1)->Condition();
    EXPECT_EQ(again->Operator(), c.op);
    EXPECT_EQ(again->ItemIndex(), c.item);
    if (cxFilterOperatorHasDisplayValues(c.op)) {
      EXPECT_EQ(again->Values()->Count(), static_cast<int>(c.values.size()));
    }
    ASSERT_TRUE(builder->BuildFromRows());
    EXPECT_EQ(CriteriaBytes(builder->Criteria()), bytes);
  }
}

TEST_F(FilterModelTest, ANewConditionPrefersLikeUnlessTheCriteriaRefusesIt) {
  builder->AddCondition(nullptr);
  auto* row = builder->Rows(1)->Condition();
  EXPECT_EQ(row->ItemIndex(), 0);
  EXPECT_EQ(row->Operator(), FCO::fcoLike);
  EXPECT_EQ(row->Values()->Count(), 1);
  // Without LIKE: no like operators and the first other one.
  link->criteria.SetSupportedLike(false);
  builder->UpdateFilter();
  builder->AddCondition(nullptr);
  row = builder->Rows(1)->Condition();
  EXPECT_FALSE(row->SupportedOperators().contains(FCO::fcoLike));
  EXPECT_FALSE(row->SupportedOperators().contains(FCO::fcoNotLike));
  EXPECT_EQ(row->Operator(), FCO::fcoEqual);
  // Sorted items: the first caption.
  builder->SetSortItems(true);
  builder->AddCondition(nullptr);
  EXPECT_EQ(builder->Rows(2)->Condition()->ItemText(), u"Bomba");
}

TEST_F(FilterModelTest, BuilderStreamsReadInAPlainCriteriaAndBack) {
  data::TcxFilterCriteria* c = linkCriteria();
  c->AddItem(nullptr, link->LinkOf(1), FOK::foBetween, data::VarBetweenArrayCreate(rtl::Variant(3), rtl::Variant(5)),
             u"3;5");
  data::TcxFilterCriteriaItemList* group = c->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboNotOr);
  c->AddItem(group, link->LinkOf(0), FOK::foNotLike, rtl::Variant(rtl::String(u"G%")), u"G%");
  c->AddItem(group, link->LinkOf(3), FOK::foEqual, rtl::Variant(true), u"True");
  Show();
  const std::string builderBytes = BuilderBytes(builder);
  // A plain criteria reads it: the same tree, version 3.
  FakeLinkCriteria plain(link);
  {
    rtl::TMemoryStream s;
    s.WriteBuffer(builderBytes.data(), static_cast<rtl::Int64>(builderBytes.size()));
    s.SetPosition(0);
    plain.ReadData(&s);
  }
  EXPECT_EQ(plain.LoadedVersion(), 3);
  EXPECT_TRUE(plain.EqualItems(c));
  // And the builder reads what a plain criteria writes.
  builder->Clear();
  LoadBytes(builder, CriteriaBytes(&plain));
  EXPECT_EQ(BuilderBytes(builder), builderBytes);
  EXPECT_EQ(builder->RowCount(), 5);
}

// A between's and an in-list's value texts keep their spaces and control
// characters through a load (found by fuzzing: the load trimmed each part,
// the save did not, so a second load changed the file).
TEST_F(FilterModelTest, BetweenAndInListValueTextsLoadAsTheyWereSaved) {
  FakeLinkCriteria file(link);
  file.AddItem(nullptr, link->LinkOf(1), FOK::foBetween, data::VarBetweenArrayCreate(rtl::Variant(3), rtl::Variant(5)),
               u" 3 ;\t5\x01");
  rtl::Variant list = data::VarListArrayCreate(rtl::Variant(1));
  data::VarListArrayAddValue(list, rtl::Variant(2));
  data::VarListArrayAddValue(list, rtl::Variant(4));
  file.AddItem(nullptr, link->LinkOf(1), FOK::foInList, list, u"1 ; 2;\n4 ");
  const std::string bytes = CriteriaBytes(&file);
  LoadBytes(builder, bytes);
  ASSERT_EQ(builder->RowCount(), 3);
  TcxConditionViewInfo* between = builder->Rows(1)->Condition();
  ASSERT_NE(between, nullptr);
  EXPECT_EQ(between->Values()->Values(0)->ValueText, u" 3 ");
  EXPECT_EQ(between->Values()->Values(1)->ValueText, u"\t5\x01");
  TcxConditionViewInfo* inList = builder->Rows(2)->Condition();
  ASSERT_NE(inList, nullptr);
  ASSERT_EQ(inList->Values()->Count(), 3);
  EXPECT_EQ(inList->Values()->Values(1)->ValueText, u" 2");
  EXPECT_EQ(inList->Values()->Values(2)->ValueText, u"\n4 ");
  const std::string saved = BuilderBytes(builder);
  LoadBytes(builder, saved);
  EXPECT_EQ(BuilderBytes(builder), saved) << "a re-save leaves the file as it was";
  FakeLinkCriteria reread(link);
  rtl::TMemoryStream s;
  s.WriteBuffer(saved.data(), static_cast<rtl::Int64>(saved.size()));
  s.SetPosition(0);
  reread.ReadData(&s);
  ASSERT_EQ(reread.Root()->Count(), 2);
  EXPECT_EQ(static_cast<data::TcxFilterCriteriaItem*>(reread.Root()->Items(0))->DisplayValue(), u" 3 ;\t5\x01");
  EXPECT_EQ(static_cast<data::TcxFilterCriteriaItem*>(reread.Root()->Items(1))->DisplayValue(), u"1 ; 2;\n4 ");
}

TEST_F(FilterModelTest, AFailedLoadLeavesRowsAndCriteriaAsTheyWere) {
  builder->AddCondition(nullptr);
  builder->AddGroup();
  const std::string before = BuilderBytes(builder);
  const std::string rows = DescribeRows(builder);

  // A criteria with an unknown item, one with a between of three values and
  // an in-list that is no array.
  FakeFilterLink other;
  other.Add(u"Elsewhere", 99, u"Elsewhere", FakeFilterLink::text(), data::TcxStringValueType::Instance());
  other.criteria.AddItem(nullptr, other.LinkOf(0), FOK::foEqual, rtl::Variant(1), u"1");
  const std::string unknownItem = CriteriaBytes(&other.criteria);

  FakeLinkCriteria three(link);
  rtl::Variant triple = data::VarListArrayCreate(rtl::Variant(1));
  data::VarListArrayAddValue(triple, rtl::Variant(2));
  data::VarListArrayAddValue(triple, rtl::Variant(3));
  three.AddItem(nullptr, link->LinkOf(1), FOK::foBetween, triple, u"1;2;3");
  // Code cannot make an in-list or a between of such values (they are
  // refused where set): their bytes are an equality's with the kind changed.
  auto conditionBytes = [&](FOK AKind, const rtl::Variant& AValue) {
    FakeLinkCriteria equal(link), less(link);
    equal.AddItem(nullptr, link->LinkOf(1), FOK::foEqual, AValue, u"4");
    less.AddItem(nullptr, link->LinkOf(1), FOK::foLess, AValue, u"4");
    std::string bytes = CriteriaBytes(&equal);
    const std::string other = CriteriaBytes(&less);
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] != other[i]) bytes[i] = char(AKind);
    return bytes;
  };

  std::string truncated = before.substr(0, before.size() - 3);
  // Bad bytes and foreign items fail in the reader or in the builder; either
  // way with one of the two errors, and nothing changes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", truncated},
      {"garbage", std::string("\x7f\xff\xff\x7f garbage", 12)},
      {"empty", std::string()},
      {"unknown item", unknownItem},
      {"between of three", CriteriaBytes(&three)},
      {"in-list no array", conditionBytes(FOK::foInList, rtl::Variant(4))},
      {"between of one", conditionBytes(FOK::foNotBetween, data::VarListArrayCreate(rtl::Variant(4)))},
      // Pump in a list whose second value is itself a list (found by fuzzing).
      {"in-list holding a list", std::string("\xfe\xff\xff\xff\x00\x01\x00\x00\x00\x00\x44\x58\x55\x46\x4d\x54\x0b\x03\x00\x00\x00\x31\x00\x80\x00\x34\x00\x0e\x00\x00\x00\x04\x00\x00\x00\x50\x00\x75\x00\x6d\x00\x70\x00\x01\x02\x02\x02\x5c\x01\x02\x00", 51)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadBytes(builder, c.bytes);
      ADD_FAILURE() << "loaded";
    } catch (const editors::EcxFilterControlError& e) {
      EXPECT_EQ(e.Message(), u"Can't build filter from source");
    } catch (const rtl::EReadError&) {
    }
    EXPECT_EQ(DescribeRows(builder), rows);
    EXPECT_EQ(BuilderBytes(builder), before);
  }
  // The unknown item is the builder's own refusal (the plain reader drops it).
  EXPECT_THROW(LoadBytes(builder, unknownItem), editors::EcxFilterControlError);
  // Without items nothing is read at all.
  FakeFilterLink empty;
  builder->SetLinkComponent(&empty);
  EXPECT_THROW(LoadBytes(builder, before), editors::EcxFilterControlError);
  builder->SetLinkComponent(link);
}

// Trees made in code reach the builder unchecked by any reader.
TEST_F(FilterModelTest, ALinkCriteriaWithValuesUnfitForTheOperatorKeepsTheRows) {
  linkCriteria()->AddItem(nullptr, link->LinkOf(0), FOK::foEqual, rtl::Variant(rtl::String(u"GNV")), u"GNV");
  Show();
  const std::string rows = DescribeRows(builder);
  rtl::Variant triple = data::VarListArrayCreate(rtl::Variant(1));
  data::VarListArrayAddValue(triple, rtl::Variant(2));
  data::VarListArrayAddValue(triple, rtl::Variant(3));
  const struct {
    FOK kind;
    rtl::Variant value;
    bool refusedWhenSet;
  } cases[] = {
      {FOK::foBetween, triple, false},
      {FOK::foNotBetween, data::VarListArrayCreate(rtl::Variant(1)), true},
      {FOK::foInList, rtl::Variant(3), true},
      {FOK::foBetween, rtl::Null(), true},
  };
  for (const auto& c : cases) {
    linkCriteria()->Clear();
    if (c.refusedWhenSet) {
      // The criteria refuse such a condition where it is set.
      EXPECT_THROW(linkCriteria()->AddItem(nullptr, link->LinkOf(1), c.kind, c.value, u"x"), rtl::EArgumentException);
      EXPECT_EQ(linkCriteria()->Root()->Count(), 0);
      EXPECT_EQ(DescribeRows(builder), rows);
      continue;
    }
    linkCriteria()->AddItem(nullptr, link->LinkOf(1), c.kind, c.value, u"x");
    try {
      builder->UpdateFilter();
      ADD_FAILURE() << "built";
    } catch (const editors::EcxFilterControlError& e) {
      EXPECT_EQ(e.Message(), u"Can't build filter from source");
    } catch (const rtl::EReadError&) {
      // The copy through the binary form refused it first.
    }
    EXPECT_EQ(DescribeRows(builder), rows);
    EXPECT_EQ(builder->Criteria()->Root()->Count(), 1);
  }
}

TEST_F(FilterModelTest, ARowNotReadyStopsSaveAndApplyWithoutTouchingAnything) {
  // An item without a caption makes a row that is not ready.
  link->Add(u"", 20, u"Nameless", FakeFilterLink::text(), data::TcxStringValueType::Instance());
  linkCriteria()->AddItem(nullptr, link->LinkOf(0), FOK::foEqual, rtl::Variant(rtl::String(u"GNV")), u"GNV");
  Show();
  const std::string linkBefore = CriteriaBytes(linkCriteria());
  builder->AddCondition(nullptr);
  builder->Rows(2)->Condition()->SetItem(5);
  EXPECT_FALSE(builder->IsValid());
  rtl::TMemoryStream stream;
  EXPECT_THROW(builder->SaveToStream(&stream), editors::EcxFilterControlError);
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_THROW(builder->ApplyFilter(), editors::EcxFilterControlError);
  EXPECT_EQ(CriteriaBytes(linkCriteria()), linkBefore);

  // A failed save keeps the file there was.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "filter_model_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "kept.flt";
  {
    std::ofstream(file, std::ios::binary) << "old contents";
  }
  EXPECT_THROW(builder->SaveToFile(rtl::Utf8ToString(file.string())), editors::EcxFilterControlError);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(FilterModelTest, FilesSaveAndLoadThroughATemporaryFile) {
  linkCriteria()->AddItem(nullptr, link->LinkOf(4), FOK::foInList,
                          data::VarListArrayCreate(rtl::Variant(2)), u"2");
  Show();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "filter_model_files";
  std::filesystem::create_directories(dir);
  const rtl::String file = rtl::Utf8ToString((dir / "pumps.flt").string());
  builder->SaveToFile(file);
  builder->SaveToFile(file);  // over an existing file
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  const std::string saved = BuilderBytes(builder);
  builder->Clear();
  builder->LoadFromFile(file);
  EXPECT_EQ(BuilderBytes(builder), saved);
  // A missing folder fails and leaves nothing behind.
  EXPECT_THROW(builder->SaveToFile(rtl::Utf8ToString((dir / "none" / "x.flt").string())), rtl::Exception);
  std::filesystem::remove_all(dir);
}

// A file beside the target that is named as a temporary file would be
// (the target's name plus ".tmp") is someone else's: saving leaves it be.
TEST_F(FilterModelTest, SavingLeavesAFileNamedLikeATemporaryOneAlone) {
  linkCriteria()->AddItem(nullptr, link->LinkOf(4), FOK::foInList, data::VarListArrayCreate(rtl::Variant(2)), u"2");
  Show();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "filter_model_neighbours";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path target = dir / "pumps.flt";
  for (const char* name : {"pumps.flt.tmp", ".pumps.flt.tmp", "pumps.tmp"})
    std::ofstream(dir / name, std::ios::binary) << "someone else's " << name;
  builder->SaveToFile(rtl::Utf8ToString(target.string()));
  for (const char* name : {"pumps.flt.tmp", ".pumps.flt.tmp", "pumps.tmp"}) {
    std::ifstream in(dir / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("someone else's ") + name);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4)
      << "the target and the three neighbours, no temporary file left";
  const std::string saved = BuilderBytes(builder);
  builder->Clear();
  builder->LoadFromFile(rtl::Utf8ToString(target.string()));
  EXPECT_EQ(BuilderBytes(builder), saved);
  std::filesystem::remove_all(dir);
}

class ThrowingApply {
 public:
  void Handler(rtl::TObject*) {
    ++calls;
    if (fail) throw rtl::Exception(u"refused");
  }
  int calls = 0;
  bool fail = false;
};

TEST_F(FilterModelTest, ApplyGoesIntoTheLinksCriteriaAlsoWhenTheHandlerFails) {
  ThrowingApply handler;
  builder->SetOnApplyFilter(rtl::TNotifyEvent::bind<&ThrowingApply::Handler>(&handler));
  builder->AddCondition(nullptr);
  auto* row = builder->Rows(1)->Condition();
  row->SetItem(1);
  row->SetOperator(FCO::fcoGreater);
  row->Values()->Values(0)->Value = rtl::Variant(10);
  row->Values()->Values(0)->ValueText = u"10";
  EXPECT_TRUE(builder->IsNeedSynchronize());
  builder->ApplyFilter();
  EXPECT_EQ(handler.calls, 1);
  EXPECT_FALSE(builder->IsNeedSynchronize());
  ASSERT_EQ(linkCriteria()->Root()->Count(), 1);
  auto* applied = static_cast<data::TcxFilterCriteriaItem*>(linkCriteria()->Root()->Items(0));
  EXPECT_EQ(applied->OperatorKind(), FOK::foGreater);
  EXPECT_EQ(applied->DisplayValue(), u"10");
  // The rows were rebuilt from the link's criteria.
  EXPECT_EQ(DescribeRows(builder), "group 0\n  Quantidade 5 10\n");

  handler.fail = true;
  builder->AddCondition(nullptr);
  EXPECT_THROW(builder->ApplyFilter(), rtl::Exception);
  EXPECT_EQ(handler.calls, 2);
  // The link's criteria took the items; the builder shows them again.
  EXPECT_EQ(linkCriteria()->Root()->Count(), 2);
  EXPECT_EQ(builder->RowCount(), 3);
  EXPECT_FALSE(builder->IsNeedSynchronize());
}

TEST_F(FilterModelTest, FreeingTheLinkedComponentEmptiesTheBuilder) {
  linkCriteria()->AddItem(nullptr, link->LinkOf(0), FOK::foEqual, rtl::Variant(rtl::String(u"GNV")), u"GNV");
  Show();
  ASSERT_EQ(builder->RowCount(), 2);
  // A component without the link interface counts as none.
  rtl::TComponent plain(nullptr);
  builder->SetLinkComponent(&plain);
  EXPECT_EQ(builder->LinkComponent(), nullptr);
  EXPECT_EQ(builder->RowCount(), 1);
  builder->SetLinkComponent(link);
  EXPECT_EQ(builder->RowCount(), 2);
  delete link;
  link = nullptr;
  EXPECT_EQ(builder->LinkComponent(), nullptr);
  EXPECT_EQ(builder->GetFilterLink(), nullptr);
  EXPECT_EQ(builder->RowCount(), 1);
  EXPECT_TRUE(builder->Criteria()->IsEmpty());
  // Without a link nothing is added.
  builder->AddCondition(nullptr);
  EXPECT_EQ(builder->RowCount(), 1);
}

TEST_F(FilterModelTest, CaptionAndTextComeFromTheRows) {
  builder->AddCondition(nullptr);
  auto* row = builder->Rows(1)->Condition();
  row->SetOperator(FCO::fcoEqual);
  row->Values()->Values(0)->Value = rtl::Variant(rtl::String(u"Diesel"));
  row->Values()->Values(0)->ValueText = u"Diesel";
  EXPECT_EQ(builder->GetFilterText(), u"(FProduct = 'Diesel')");
  EXPECT_NE(builder->GetFilterCaption().find(u"Produto"), rtl::String::npos);
}

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

// The level lines' brush: filled with it, a pixel whose column and row have
// the same parity takes the text colour, any other the background colour,
// wherever the filled rectangle starts.
TEST(FilterHalftoneBrush, SameParityTakesTheTextColour) {
  FilterUnitsScope units;
  const gdi::HBRUSH brush = cxFilterControlHalftoneBrush();
  ASSERT_NE(brush, nullptr);
  ui::TBitmap bitmap;
  bitmap.SetPixelFormat(ui::pf32bit);
  bitmap.SetSize(19, 13);
  const gdi::HDC dc = bitmap.Canvas()->Handle();
  gdi::SetTextColor(dc, ui::ColorToRGB(ui::clRed));
  gdi::SetBkColor(dc, ui::ColorToRGB(ui::clBlue));
  for (const gdi::RECT r : {gdi::RECT{0, 0, 8, 8}, gdi::RECT{9, 3, 10, 13}, gdi::RECT{3, 11, 19, 12}})
    gdi::FillRect(dc, &r, brush);
  for (const gdi::RECT r : {gdi::RECT{0, 0, 8, 8}, gdi::RECT{9, 3, 10, 13}, gdi::RECT{3, 11, 19, 12}})
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        ASSERT_EQ(bitmap.Canvas()->Pixels(x, y), cxFilterControlHalftoneColor(x, y, ui::clRed, ui::clBlue))
            << x << "," << y;
}

}  // namespace
}  // namespace lists::testing
