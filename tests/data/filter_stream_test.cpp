// The stored forms of filter criteria: the binary tree byte for byte, its
// three versions, relinking conditions to renamed items, untrusted input,
// and the component form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lib/data/cxFilter.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "tests/data/filter_test_criteria.h"

using namespace data;
using namespace filter_test;
using K = TcxFilterOperatorKind;
using B = TcxFilterBoolOperatorKind;

namespace {

using Bytes = std::vector<unsigned char>;

// With version 0 the criteria's own version picks the form: plain ones come out under the marker
// -1, ones made with cxDataFilterVersion under -2. The bytes are copied out because the stream's
// memory ends with the function.
Bytes Written(TcxFilterCriteria& c, int version = 0) {
  rtl::TMemoryStream s;
  c.WriteData(&s, version);
  const auto* p = static_cast<const unsigned char*>(s.Memory());
  return Bytes(p, p + s.Size());
}

void Read(TcxFilterCriteria& c, const Bytes& bytes) {
  rtl::TMemoryStream s;
  s.Write(bytes.data(), static_cast<rtl::Int64>(bytes.size()));
  // Write leaves the position behind the last byte, so without this the reader would start at the
  // end.
  s.SetPosition(0);
  c.ReadData(&s);
}

void Append(Bytes& b, std::initializer_list<unsigned char> more) { b.insert(b.end(), more); }
// Gives each character two bytes, the low one first and a zero after it, which holds for ASCII
// text only. No length is written; callers append that themselves.
void AppendUtf16(Bytes& b, const char* ascii) {
  for (const char* p = ascii; *p; ++p) Append(b, {static_cast<unsigned char>(*p), 0});
}

TEST(FilterStream, EmptyTreeAndAConditionByteForByte) {
  TestCriteria empty;
  // Nine bytes: the marker -1 as a little-endian 32-bit integer, the joiner byte 0 and a child
  // count of 0.
  EXPECT_EQ(Written(empty), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));

  TestCriteria criteria(cxDataFilterVersion);
  Column price(7, u"Price");
  criteria.AddItem(nullptr, &price, K::foGreater, 5, u"5");
  Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0};
  // After its tag 0 a condition holds, in this order, the text marker, the kind (4 for foGreater),
  // the display text as a count of 1 and two bytes, the identifier 7, and the name as a count of 5
  // and its characters. The value closes it.
  Append(expected, {'D', 'X', 'U', 'F', 'M', 'T', 4, 1, 0, 0, 0, 0x35, 0, 7, 0, 0, 0, 5, 0, 0, 0});
  AppendUtf16(expected, "Price");
  Append(expected, {2, 5});
  EXPECT_EQ(Written(criteria), expected);
  EXPECT_EQ(criteria.SavedVersion(), 3);
  // Asked for version 2: no names.
  const Bytes v2 = Written(criteria, 2);
  // The name's 4-byte count and its five two-byte characters are gone, 14 bytes in all, and the
  // marker's first byte turns from 0xFE to 0xFF.
  EXPECT_EQ(v2.size(), expected.size() - 4 - 10);
  EXPECT_EQ(v2[0], 0xFF);
}

TEST(FilterStream, RoundTripKeepsTheTree) {
  TestCriteria source(cxDataFilterVersion), target(cxDataFilterVersion);
  Column a(1, u"A"), b(2, u"B");
  source.columns = target.columns = {&a, &b};
  source.Root()->SetBoolOperatorKind(B::fboNotOr);
  TcxFilterCriteriaItemList* sub = source.Root()->AddItemList(B::fboOr);
  source.AddItem(sub, &a, K::foBetween, VarBetweenArrayCreate(1, 9), u"1 and 9");
  source.AddItem(sub, &b, K::foLike, u"ab%", u"ab%");
  source.AddItem(nullptr, &a, K::foEqual, rtl::Null(), u"");
  source.AddItem(nullptr, &b, K::foThisWeek, Variant(), u"");
  // The handler is installed only now, so the count covers the read alone, which must notify once
  // for the whole tree and not once per condition.
  target.Count();
  Read(target, Written(source));
  EXPECT_EQ(target.changes, 1);
  EXPECT_EQ(target.LoadedVersion(), 3);
  EXPECT_TRUE(target.EqualItems(&source));
  // The sub-list was added first, so the equality with null is child 1. It was saved without
  // display text and still reads back as "blank".
  auto* blank = static_cast<TcxFilterCriteriaItem*>(target.Root()->Items(1));
  EXPECT_TRUE(blank->Operator()->IsNullOperator());
  EXPECT_EQ(blank->DisplayValue(), u"blank");
}

TEST(FilterStream, VersionOneStartsWithTheRootCount) {
  // A non-negative first integer is the root's child count itself, where the later forms have -1
  // or -2. No joiner byte follows, so the root comes out as fboAnd.
  Bytes v1 = {2, 0, 0, 0};
  for (int id : {1, 2}) {
    // An older writer: no marker, ANSI display text.
    Append(v1, {0, static_cast<unsigned char>(K::foLess), 1, 0, 0, 0, '3', static_cast<unsigned char>(id), 0, 0,
                0, 2, 3});
  }
  TestCriteria criteria;
  Column a(1, u""), b(2, u"");
  criteria.columns = {&a, &b};
  Read(criteria, v1);
  EXPECT_EQ(criteria.LoadedVersion(), 1);
  ASSERT_EQ(criteria.Root()->Count(), 2);
  EXPECT_EQ(criteria.Root()->BoolOperatorKind(), B::fboAnd);
  auto* second = static_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(1));
  EXPECT_EQ(second->ItemLink(), &b);
  EXPECT_EQ(second->OperatorKind(), K::foLess);
  EXPECT_EQ(second->DisplayValue(), u"3");
  EXPECT_EQ(second->Value(), Variant(3));
}

TEST(FilterStream, ConditionsFindTheirItemByNameThenByANamelessIdentifier) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char16_t*>> columns;  // what the reading side has
    int linkedIndex;              // -1: the condition is dropped
  };
  // The saved condition is on item 7 named Price. In the first case the name wins, so it goes to
  // item 9 although an item 7 exists. In the second no name fits and item 7 has none of its own,
  // so the identifier decides. In the third item 7 is called Cost, which rules it out.
  const Case cases[] = {
      {"renamed item, another named Price", {{7, u"Cost"}, {9, u"Price"}}, 1},
      {"no Price, item 7 without a name", {{7, u""}, {9, u"Other"}}, 0},
      {"no Price, item 7 named otherwise", {{7, u"Cost"}}, -1},
      {"nothing of the kind", {{3, u"Other"}}, -1},
  };
  Column price(7, u"Price");
  // No columns are registered here: writing gets the identifier and name from the linked item, and
  // only reading has to look items up.
  TestCriteria source(cxDataFilterVersion);
  TcxFilterCriteriaItemList* sub = source.Root()->AddItemList(B::fboOr);
  source.AddItem(sub, &price, K::foGreater, 5, u"5");
  const Bytes bytes = Written(source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the target so that the columns outlive the criteria linked to them;
    // target.columns holds bare pointers.
    std::vector<std::unique_ptr<Column>> columns;
    TestCriteria target(cxDataFilterVersion);
    for (const auto& [id, name] : c.columns) {
      columns.push_back(std::make_unique<Column>(id, name));
      target.columns.push_back(columns.back().get());
    }
    Read(target, bytes);
    if (c.linkedIndex < 0) {
      // The condition went, and so did the list it emptied.
      EXPECT_TRUE(target.IsEmpty());
    } else {
      ASSERT_EQ(target.Root()->Count(), 1);
      auto* list = static_cast<TcxFilterCriteriaItemList*>(target.Root()->Items(0));
      ASSERT_EQ(list->Count(), 1);
      EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(list->Items(0))->ItemLink(), columns[c.linkedIndex].get());
    }
  }
}

TEST(FilterStream, EqualItemsCanIgnoreNamesAndAssignCopiesOnlyWhenDifferent) {
  Column a(1, u"A"), renamed(1, u"Z");
  TestCriteria one(cxDataFilterVersion), two(cxDataFilterVersion);
  one.columns = {&a};
  two.columns = {&renamed};
  one.AddItem(nullptr, &a, K::foEqual, 1, u"1");
  two.AddItem(nullptr, &renamed, K::foEqual, 1, u"1");
  EXPECT_FALSE(one.EqualItems(&two));
  // Both conditions are on identifier 1, so only the names A and Z tell them apart, and the flag
  // leaves those out.
  EXPECT_TRUE(one.EqualItems(&two, true));
  two.Count();
  two.AssignItems(&one, true);
  EXPECT_EQ(two.changes, 0);
  two.AssignItems(&one, false);  // names differ: Z does not answer to A, item 1 is named
  EXPECT_TRUE(two.IsEmpty());
  EXPECT_EQ(two.changes, 1);
}

TEST(FilterStream, UntrustedBytesFailWithTheReadError) {
  TestCriteria source(cxDataFilterVersion);
  Column a(1, u"A");
  source.columns = {&a};
  TcxFilterCriteriaItemList* sub = source.Root()->AddItemList(B::fboOr);
  source.AddItem(sub, &a, K::foInList, VarListArrayCreate(4), u"4");
  const Bytes good = Written(source);
  // Every truncation fails cleanly and leaves one notification.
  for (std::size_t n = 0; n < good.size(); ++n) {
    TestCriteria target(cxDataFilterVersion);
    target.columns = {&a};
    target.Count();
    // n runs from 0 to one short of the full length, so an empty stream has to fail too. The type
    // expected is the general rtl::Exception, wider than the EReadError asked of the malformed
    // bytes below.
    EXPECT_THROW(Read(target, Bytes(good.begin(), good.begin() + n)), rtl::Exception) << n;
    EXPECT_EQ(target.changes, 1) << n;
  }
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // After the marker each pass adds a list with joiner 0, one child and the child tag 1, which
  // opens the next list: six bytes a level, 600,004 in all.
  Bytes deep = {0xFF, 0xFF, 0xFF, 0xFF};
  // Deep enough to exhaust the stack of a reader that follows it.
  for (int i = 0; i < 100000; ++i) Append(deep, {0, 1, 0, 0, 0, 1});
  // Counts are little-endian: 0xFF 0xFF 0 0 announces 65,535 children where no byte is left, and
  // 0xF0 0xFF 0xFF 0xFF is -16, neither a marker nor a possible version 1 count.
  const Case bad[] = {
      {"joiner 4", {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0}},
      {"child count beyond the bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0, 0}},
      {"negative child count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0xF0, 0xFF, 0xFF, 0xFF}},
      {"version 1 with a negative count", {0xF0, 0xFF, 0xFF, 0xFF}},
      {"child tag 2", {0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 2}},
      {"operator kind 34", {0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 'D', 'X', 'U', 'F', 'M', 'T', 34, 0, 0, 0, 0,
                            1, 0, 0, 0, 1}},
      {"lists nested 100,000 deep", deep},
  };
  for (const Case& c : bad) {
    TestCriteria target;
    EXPECT_THROW(Read(target, c.bytes), rtl::EReadError) << c.name;
  }
}

// A stream read that fails leaves the tree that was there, whatever the
// point it failed at.
TEST(FilterStream, FailedReadKeepsThePreviousConditions) {
  Column a(1, u"A"), b(2, u"B");
  TestCriteria source(cxDataFilterVersion);
  source.columns = {&a, &b};
  TcxFilterCriteriaItemList* sub = source.Root()->AddItemList(B::fboOr);
  source.AddItem(sub, &a, K::foBetween, VarBetweenArrayCreate(1, 5), u"1;5");
  source.AddItem(sub, &b, K::foLike, Variant(u"x%"), u"x%");
  const Bytes good = Written(source);

  TestCriteria target(cxDataFilterVersion);
  target.columns = {&a, &b};
  // The starting tree differs from the incoming one in its root joiner and its conditions, so a
  // read that replaced either before failing would change the written bytes.
  target.Root()->SetBoolOperatorKind(B::fboNotOr);
  target.AddItem(nullptr, &b, K::foEqual, Variant(u"keep"), u"keep");
  // The bytes in good are version 3, so a failed read that had already stored its version would
  // show up below as LoadedVersion 3.
  Read(target, Written(target, 2));  // the version last read is now 2
  const Bytes before = Written(target);
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_THROW(Read(target, Bytes(good.begin(), good.begin() + n)), rtl::Exception) << n;
    ASSERT_EQ(Written(target), before) << n;
    EXPECT_EQ(target.LoadedVersion(), 2) << n;
  }
  Read(target, good);
  EXPECT_EQ(Written(target), good);
}

// BETWEEN takes two bounds from an array and IN its elements: a stream whose
// condition holds anything else is refused as it is read, not each time the
// records are filtered afterwards.
TEST(FilterStream, BetweenAndInConditionsNeedAnArrayValue) {
  struct Case {
    const char* name;
    K kind;
    Variant value;
    bool accepted;
  };
  // One element, index 0 to 0: too short for the two bounds of a BETWEEN but enough for an IN
  // list.
  Variant one = rtl::VarArrayCreate({0, 0}, rtl::varVariant);
  rtl::VarArrayPut(one, Variant(3), 0);
  const Case cases[] = {
      {"between two bounds", K::foBetween, VarBetweenArrayCreate(1, 5), true},
      {"not between two bounds", K::foNotBetween, VarBetweenArrayCreate(Variant(u"a"), Variant(u"c")), true},
      {"between a number", K::foBetween, Variant(5), false},
      {"not between a text", K::foNotBetween, Variant(u"1;5"), false},
      {"between null", K::foBetween, rtl::Null(), false},
      {"between one bound", K::foBetween, one, false},
      {"in a list", K::foInList, VarListArrayCreate(4), true},
      {"not in a list of one", K::foNotInList, one, true},
      {"in a number", K::foInList, Variant(4), false},
      {"not in null", K::foNotInList, rtl::Null(), false},
      {"in a text", K::foInList, Variant(u"4"), false},
  };
  Column a(1, u"A");
  // Such a condition cannot be made by code (it is refused where it is set):
  // its bytes are those of an equality with the kind's byte changed.
  auto conditionBytes = [&](K AKind, const Variant& AValue) {
    TestCriteria equal(cxDataFilterVersion), less(cxDataFilterVersion);
    equal.columns = less.columns = {&a};
    equal.AddItem(nullptr, &a, K::foEqual, AValue, u"v");
    less.AddItem(nullptr, &a, K::foLess, AValue, u"v");
    Bytes bytes = Written(equal);
    const Bytes other = Written(less);
    // The two trees are alike but for the kind, so the byte where they differ is the kind's place,
    // found without knowing the layout. Both runs have the same length, which lets one index serve
    // both.
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] != other[i]) bytes[i] = static_cast<unsigned char>(AKind);
    return bytes;
  };
  for (const Case& c : cases) {
    TestCriteria source(cxDataFilterVersion);
    source.columns = {&a};
    // For a refused case source stays empty and the bytes come from conditionBytes instead.
    if (c.accepted) source.AddItem(nullptr, &a, c.kind, c.value, u"v");
    const Bytes bytes = c.accepted ? Written(source) : conditionBytes(c.kind, c.value);
    TestCriteria target(cxDataFilterVersion);
    target.columns = {&a};
    // An earlier condition gives a refused read something to lose: the tree must still write the
    // same bytes afterwards.
    target.AddItem(nullptr, &a, K::foEqual, Variant(7), u"7");
    const Bytes before = Written(target);
    if (!c.accepted) {
      EXPECT_THROW(Read(target, bytes), rtl::EReadError) << c.name;
      EXPECT_EQ(Written(target), before) << c.name;
      continue;
    }
    Read(target, bytes);
    EXPECT_EQ(Written(target), bytes) << c.name;
    // A record with 3 in the column puts the accepted condition to use. Only the absence of an
    // exception is checked, not whether the record passes.
    target.records = {Record{{&a, Variant(3)}}};
    EXPECT_NO_THROW(target.DoFilterData(0)) << c.name;
  }
}

TEST(FilterStream, ComponentFormCarriesThePublishedSettings) {
  TestCriteria source;
  // The settings changed here are the ones whose names must turn up in the stream; one left at its
  // default is not written.
  source.SetOptions({TcxFilterCriteriaOption::fcoCaseInsensitive, TcxFilterCriteriaOption::fcoSoftNull});
  source.SetPercentWildcard(u'*');
  rtl::TMemoryStream stream;
  source.SaveToStream(&stream);
  // Built with an explicit length because the binary form can hold zero bytes, at which a plain C
  // string would end.
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  EXPECT_EQ(bytes.substr(0, 4), "TPF0");
  EXPECT_NE(bytes.find("TFilterWrapper"), std::string::npos);
  EXPECT_NE(bytes.find("Filter.Options"), std::string::npos);
  EXPECT_NE(bytes.find("Filter.PercentWildcard"), std::string::npos);
  EXPECT_EQ(bytes.find("UnderscoreWildcard"), std::string::npos);  // at its default
  EXPECT_EQ(bytes.find("Criteria"), std::string::npos);            // plain criteria have none
  EXPECT_FALSE(source.SavingToStream());

  TestCriteria target;
  target.Count();
  stream.SetPosition(0);
  target.LoadFromStream(&stream);
  EXPECT_EQ(target.Options(), source.Options());
  EXPECT_EQ(target.PercentWildcard(), u'*');
  // Two settings came back, yet the whole load counts as one change.
  EXPECT_EQ(target.changes, 1);
}

}  // namespace
