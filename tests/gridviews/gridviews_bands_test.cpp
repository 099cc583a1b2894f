// The banded view's model: the band tree and its visible lists, band rows,
// column positions and the rules that move them, ids, assignment, stored
// layouts, and the view's settings and column order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "lib/core/cxStorage.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBand;
using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;
using gridviews::TcxGridBandFixedKind;
using gridviews::TcxGridBandsLayout;
using FK = TcxGridBandFixedKind;

// Puts a banded view on the grid's level and drives its band model through the public setters. The
// string helpers turn the model's state into one line, so a test can compare a whole tree, row set
// or visible order at once and a failure shows the full state rather than one wrong index.
class BandedView : public GridViewsTest {
 protected:
  // The base fixture comes first because the grid and level used here belong to it, and the unit
  // is started before a banded view is created. TearDown keeps the mirrored order: the base
  // fixture is taken down while the banded unit is still started.
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
    banded = grid->CreateView<TcxGridBandedTableView>();
    level->SetGridView(banded);
  }
  void TearDown() override {
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }

  // The band is added as a root and then moved under its parent, so every nested band built here
  // goes through the reparenting rules. One effect is that a parent already holding columns hands
  // them to the new child.
  TcxGridBand* addBand(const char* ACaption, TcxGridBand* AParent = nullptr) {
    TcxGridBand* band = banded->Bands()->Add();
    band->SetCaption(rtl::S(ACaption));
    // The position takes the parent's place in the collection, not its id. It is read at the
    // moment of the call because adding, freeing or moving bands shifts it.
    if (AParent) band->Position()->SetBandIndex(AParent->Index());
    return band;
  }
  // Without a band the column stays where CreateColumn put it: in the first visible bottom band,
  // or in no band when there is none. ARow may equal the band's row count, which appends a row, so
  // a band is filled from row 0 upwards.
  TcxGridBandedColumn* addColumn(const char* AName, TcxGridBand* ABand, int ARow = 0) {
    TcxGridBandedColumn* column = banded->CreateColumn();
    column->SetName(rtl::S(AName));
    column->SetCaption(rtl::S(AName));
    if (ABand) {
      // The band is set before the row because a row index has meaning only within the column's
      // current band.
      column->Position()->SetBandIndex(ABand->Index());
      column->Position()->SetRowIndex(ARow);
    }
    return column;
  }
  // "caption(child, child)" for every root band, in root order.
  std::string tree() const {
    std::string out;
    // A named std::function lets the lambda call itself for the children; a plain lambda held in
    // auto could not refer to itself.
    std::function<void(TcxGridBand*)> walk = [&](TcxGridBand* ABand) {
      out += rtl::StringToUtf8(ABand->Caption());
      // A band without children prints just its caption, so parentheses in an expected string
      // always mean at least one child.
      if (ABand->ChildBandCount() == 0) return;
      out += "(";
      for (int i = 0; i < ABand->ChildBandCount(); ++i) {
        if (i) out += ",";
        walk(ABand->ChildBands(i));
      }
      out += ")";
    };
    for (int i = 0; i < banded->Bands()->RootItemCount(); ++i) {
      if (i) out += " ";
      walk(banded->Bands()->RootItems(i));
    }
    return out;
  }
  // The columns of each row of a band: "a b|c".
  static std::string rows(TcxGridBand* ABand) {
    std::string out;
    for (int r = 0; r < ABand->Rows()->Count(); ++r) {
      if (r) out += "|";
      for (int c = 0; c < ABand->Rows()->Items(r)->Count(); ++c) {
        if (c) out += " ";
        out += rtl::StringToUtf8(ABand->Rows()->Items(r)->Items(c)->Name());
      }
    }
    return out;
  }
  std::string visibleColumns() const {
    std::string out;
    for (int i = 0; i < banded->VisibleItemCount(); ++i) {
      if (i) out += " ";
      out += rtl::StringToUtf8(banded->VisibleItems(i)->Name());
    }
    return out;
  }
  std::string visibleBands() const {
    std::string out;
    for (int i = 0; i < banded->Bands()->VisibleCount(); ++i) {
      if (i) out += " ";
      out += rtl::StringToUtf8(banded->Bands()->VisibleItems(i)->Caption());
    }
    return out;
  }

  TcxGridBandedTableView* banded = nullptr;
};

TEST_F(BandedView, VisibleBandsGoLeftFixedThenScrollingThenRightFixed) {
  addBand("R")->SetFixedKind(FK::fkRight);
  addBand("N");
  addBand("L")->SetFixedKind(FK::fkLeft);
  EXPECT_EQ(visibleBands(), "L N R");
  EXPECT_EQ(banded->Bands()->Layout(), TcxGridBandsLayout::blLeftRightFixed);
  // With one band of each kind, the first and last visible index of a kind are the same: L is 0, N
  // is 1 and R is 2.
  const struct {
    FK kind;
    int first, last;
  } ranges[] = {{FK::fkLeft, 0, 0}, {FK::fkNone, 1, 1}, {FK::fkRight, 2, 2}};
  for (const auto& r : ranges) {
    EXPECT_EQ(banded->Bands()->GetFirstVisibleIndex(r.kind), r.first);
    EXPECT_EQ(banded->Bands()->GetLastVisibleIndex(r.kind), r.last);
  }
  // Items goes by collection order, where R was added first, so this hides the right-fixed band
  // and not L, which leads the visible list. L alone then keeps HaveFixedItems true.
  banded->Bands()->Items(0)->SetVisible(false);
  EXPECT_EQ(banded->Bands()->Layout(), TcxGridBandsLayout::blLeftFixed);
  EXPECT_TRUE(banded->Bands()->HaveFixedItems());
}

TEST_F(BandedView, ANewChildBandTakesItsParentsColumnsRowForRow) {
  TcxGridBand* b = addBand("B");
  addColumn("a", b, 0);
  addColumn("b", b, 0);
  addColumn("c", b, 1);
  ASSERT_EQ(rows(b), "a b|c");
  // A band holds either columns or child bands. Gaining its first child, B gives up its rows \"a
  // b\" and \"c\" with their division intact and stops being a bottom band.
  TcxGridBand* c = addBand("C", b);
  EXPECT_EQ(rows(c), "a b|c");
  EXPECT_EQ(b->Rows()->Count(), 0);
  EXPECT_EQ(b->ColumnCount(), 0);
  EXPECT_FALSE(b->IsBottom());
  EXPECT_EQ(banded->Columns(0)->Position()->Band(), c);
  EXPECT_EQ(tree(), "B(C)");
}

TEST_F(BandedView, AColumnPutIntoABandWithChildrenLiftsTheChildrenToTheRoot) {
  TcxGridBand* a = addBand("A");
  addBand("A1", a);
  addBand("A2", a);
  addBand("Z");
  ASSERT_EQ(tree(), "A(A1,A2) Z");
  // With no band given, the column first lands in A1, the first visible bottom band. The move to A
  // that follows is therefore a real change of band.
  TcxGridBandedColumn* column = addColumn("x", nullptr);
  column->Position()->SetBandIndex(a->Index());
  // The lifted children stand directly after their former parent and before Z, in the order they
  // had under it.
  EXPECT_EQ(tree(), "A A1 A2 Z");
  EXPECT_EQ(rows(a), "x");
}

TEST_F(BandedView, ReparentingUnderAnOwnGrandchildLiftsTheChildrenFirst) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B", a);
  TcxGridBand* c = addBand("C", b);
  addBand("Z");
  // A(B(C)) cannot take A under C without forming a cycle. B is lifted to the root first, which
  // gives A B(C) Z, and then A goes under C.
  a->Position()->SetBandIndex(c->Index());
  EXPECT_EQ(tree(), "B(C(A)) Z");
  EXPECT_EQ(a->ParentBand(), c);
  // Levels count from zero at the root: B is 0, C is 1 and A is 2.
  EXPECT_EQ(a->BandLevelIndex(), 2);
  EXPECT_EQ(a->RootParentBand(), b);
}

TEST_F(BandedView, UnchangedOrOwnBandIndexesChangeNothing) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B", a);
  const std::string before = tree();
  // Three requests that leave the tree alone: the parent B already has, a band as its own parent,
  // and an index past the two bands. An index of -1 is different, as it makes the band a root.
  b->Position()->SetBandIndex(a->Index());
  a->Position()->SetBandIndex(a->Index());
  b->Position()->SetBandIndex(99);
  EXPECT_EQ(tree(), before);
}

TEST_F(BandedView, MovingColumnsBetweenRowsFreesEmptiedRowsAndClampsIndexes) {
  TcxGridBand* b = addBand("B");
  TcxGridBandedColumn* x = addColumn("x", b, 0);
  addColumn("y", b, 1);
  addColumn("z", b, 2);
  ASSERT_EQ(rows(b), "x|y|z");
  // The only column of row 0 to row 2: row 0 goes, the column ends what
  // was row 2 (now row 1).
  x->Position()->SetRowIndex(2);
  EXPECT_EQ(rows(b), "y|z x");
  EXPECT_EQ(x->Position()->RowIndex(), 1);
  // The row count appends a row; more is clamped to it.
  x->Position()->SetRowIndex(2);
  EXPECT_EQ(rows(b), "y|z|x");
  // Columns(1) is y, by order of creation. Index 50 is cut to the row count of 3, so y gets a new
  // last row, and its old row 0 disappears once it is empty.
  banded->Columns(1)->Position()->SetRowIndex(50);
  EXPECT_EQ(rows(b), "z|x|y");
  // Places inside a row are clamped; a negative one is ignored.
  x->Position()->SetRowIndex(0);
  // Moving x to row 0 put it behind z, giving \"z x|y\", and freed its old row. Place 0 then
  // brings it in front.
  x->Position()->SetColIndex(0);
  EXPECT_EQ(rows(b), "x z|y");
  x->Position()->SetColIndex(7);
  EXPECT_EQ(rows(b), "z x|y");
  x->Position()->SetColIndex(-1);
  EXPECT_EQ(rows(b), "z x|y");
  // Line metrics.
  x->Position()->SetLineCount(3);
  EXPECT_EQ(b->Rows()->LineCount(), 4);
  EXPECT_EQ(b->Rows()->GetRowIndex(2), 0);
  EXPECT_EQ(b->Rows()->GetRowIndex(3), 1);
  EXPECT_EQ(b->Rows()->GetRowIndex(4), -1);
  EXPECT_EQ(b->Rows()->Items(1)->LineOffset(), 3);
  // A column takes up at least one line, so zero and negative counts both become 1.
  x->Position()->SetLineCount(0);
  EXPECT_EQ(x->Position()->LineCount(), 1);
  x->Position()->SetLineCount(-4);
  EXPECT_EQ(x->Position()->LineCount(), 1);
}

TEST_F(BandedView, ARowWithoutColumnsIsVisibleAndOneOfHiddenColumnsIsNot) {
  TcxGridBand* b = addBand("B");
  TcxGridBandedColumn* x = addColumn("x", b, 0);
  addColumn("y", b, 1);
  // Two rows hold columns, so this appends a third that is empty. An empty row counts as visible,
  // while a row whose columns are all hidden does not, which is why hiding x leaves 2 of 3.
  b->Rows()->SetCount(3);
  EXPECT_EQ(b->Rows()->VisibleCount(), 3);
  x->SetVisible(false);
  EXPECT_EQ(b->Rows()->VisibleCount(), 2);
  EXPECT_FALSE(b->Rows()->Items(0)->Visible());
  EXPECT_TRUE(b->Rows()->Items(2)->Visible());
  // Cutting the count drops rows from the end. y's row goes and y is left without one, while the
  // hidden x keeps row 0.
  b->Rows()->SetCount(1);
  EXPECT_EQ(x->Position()->Row(), b->Rows()->Items(0));
  EXPECT_EQ(banded->Columns(1)->Position()->Row(), nullptr);
}

TEST_F(BandedView, ChildrenFollowTheirParentsFixedKindAndLeaveWhenGivenAnother) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B", a);
  TcxGridBand* c = addBand("C", b);
  a->SetFixedKind(FK::fkLeft);
  EXPECT_EQ(b->FixedKind(), FK::fkLeft);
  EXPECT_EQ(c->FixedKind(), FK::fkLeft);
  // Bands in one branch share a fixed kind. A kind that differs from the parent's cannot be held
  // inside the branch, so C leaves it and becomes a root.
  c->SetFixedKind(FK::fkRight);
  EXPECT_TRUE(c->IsRoot());
  EXPECT_EQ(tree(), "A(B) C");
  // A band added under a parent takes its kind.
  TcxGridBand* d = addBand("D", a);
  EXPECT_EQ(d->FixedKind(), FK::fkLeft);
}

TEST_F(BandedView, HidingEveryChildMakesAnEmptyVisibleBottomBand) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B", a);
  addBand("Z");
  addColumn("x", b);
  // Once its single child is hidden, A has no visible children and counts as a bottom band itself.
  // It is empty because x belongs to B, so it gets the default empty width as its minimum.
  b->SetVisible(false);
  EXPECT_TRUE(a->IsVisibleBottom());
  EXPECT_TRUE(a->IsEmpty());
  EXPECT_EQ(a->MinWidth(), gridviews::cxGridDefaultEmptyBandWidth);
  EXPECT_EQ(banded->Bands()->VisibleBottomItemCount(), 2);
  EXPECT_EQ(banded->Bands()->VisibleBottomItems(0), a);
  a->SetWidth(35);
  // A band that may not be sized has its own width as its minimum, so 35 replaces the default.
  a->Options()->SetSizing(false);
  EXPECT_EQ(a->MinWidth(), 35);
  // Its column is no longer shown.
  EXPECT_FALSE(banded->Columns(0)->GetActuallyVisible());
  EXPECT_EQ(visibleColumns(), "");
  a->SetWidth(-3);
  EXPECT_EQ(a->Width(), 0);
}

TEST_F(BandedView, OnlyTheLastVisibleRootBandCannotHide) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B", a);
  TcxGridBand* z = addBand("Z");
  EXPECT_TRUE(a->CanHide());
  EXPECT_TRUE(b->CanHide());
  // With Z hidden, A is the last visible root and has to stay. B may still hide because the rule
  // looks at root bands, and A would remain visible without it.
  z->SetVisible(false);
  EXPECT_FALSE(a->CanHide());
  EXPECT_TRUE(b->CanHide());
}

TEST_F(BandedView, AFreedBandLeavesItsChildrenInItsPlaceAndItsColumnsBandless) {
  TcxGridBand* r = addBand("R");
  TcxGridBand* a = addBand("A", r);
  addBand("A1", a);
  addBand("A2", a);
  TcxGridBand* s = addBand("S", r);
  TcxGridBandedColumn* x = addColumn("x", s);
  ASSERT_EQ(tree(), "R(A(A1,A2),S)");
  // A1 and A2 move up into the place A held under R, so they come before S instead of going to the
  // end.
  a->Free();
  EXPECT_EQ(tree(), "R(A1,A2,S)");
  s->Free();
  EXPECT_EQ(tree(), "R(A1,A2)");
  EXPECT_EQ(x->Position()->Band(), nullptr);
  EXPECT_FALSE(x->GetActuallyVisible());
  // Five bands were made and two freed. The children of A outlive it.
  EXPECT_EQ(banded->Bands()->Count(), 3);
}

TEST_F(BandedView, BandIdsAreReleasedOnlyWhenTheNewest) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBand* c = addBand("C");
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(c->ID(), 2);
  // C holds the highest id, 2, so freeing it moves NextID back from 3 to 2 and the next band gets
  // 2 again.
  c->Free();
  EXPECT_EQ(banded->Bands()->NextID(), 2);
  EXPECT_EQ(addBand("D")->ID(), 2);
  // Id 0 is not the newest, so NextID stays at 3 and the gap remains. Looking up 0 finds nothing,
  // while B keeps id 1.
  a->Free();
  EXPECT_EQ(banded->Bands()->NextID(), 3);
  EXPECT_EQ(banded->Bands()->FindItemID(1), b);
  EXPECT_EQ(banded->Bands()->FindItemID(0), nullptr);
}

TEST_F(BandedView, AssigningBandsMatchesThemById) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  addBand("C");
  // A second view has its own band collection, whose ids start at 0 again and so overlap with
  // those of the target.
  auto* source = grid->CreateView<TcxGridBandedTableView>();
  TcxGridBand* s0 = source->Bands()->Add();
  TcxGridBand* s1 = source->Bands()->Add();
  s0->SetCaption(u"first");
  s1->SetCaption(u"second");
  s1->Position()->SetBandIndex(s0->Index());
  // The source's ids are 0 and 1: bands A and B keep their objects.
  banded->Bands()->Assign(source->Bands());
  // C has id 2, which the source lacks, so it is removed. The two remaining bands take over the
  // source's captions and nesting.
  ASSERT_EQ(banded->Bands()->Count(), 2);
  EXPECT_EQ(banded->Bands()->Items(0), a);
  EXPECT_EQ(banded->Bands()->Items(1), b);
  EXPECT_EQ(tree(), "first(second)");
  EXPECT_EQ(banded->Bands()->NextID(), source->Bands()->NextID());
  source->Free();
}

// ---- stored layouts --------------------------------------------------------------------------------------

rtl::String bandsIniPath() {
  // The process id keeps test processes running side by side from sharing a file. Within one
  // process the path is the same on every call, so the tests delete the file after reading it
  // back.
  return rtl::S(testing::TempDir() + "gridviews_bands_" + std::to_string(::getpid()) + ".ini");
}

TEST_F(BandedView, AStoredLayoutRestoresTheTreeWhateverOrderTheBandsStandIn) {
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBand* b1 = addBand("B1", b);
  TcxGridBand* b2 = addBand("B2", b);
  addBand("C");
  TcxGridBandedColumn* x = addColumn("x", b2, 0);
  TcxGridBandedColumn* y = addColumn("y", b2, 1);
  TcxGridBandedColumn* z = addColumn("z", a, 0);
  y->Position()->SetLineCount(2);
  b1->SetWidth(70);
  const std::string expected = tree();
  ASSERT_EQ(expected, "A B(B1,B2) C");
  core::TcxStorage(bandsIniPath()).StoreTo(banded, core::TcxStorageType::stIniFile);

  // Shuffle everything: order, parents, rows.
  b2->Position()->SetBandIndex(-1);
  // There are five bands, so 4 is the last place in the collection. The indexes passed to
  // SetBandIndex below are read after these moves, since both have shifted the other bands.
  b->SetIndex(4);
  b1->SetIndex(0);
  x->Position()->SetBandIndex(a->Index());
  y->Position()->SetRowIndex(0);
  z->Position()->SetBandIndex(b1->Index());
  y->Position()->SetLineCount(1);
  b1->SetWidth(0);
  ASSERT_NE(tree(), expected);

  banded->RestoreFrom(bandsIniPath(), nullptr, core::TcxStorageType::stIniFile, false, false, {}, u"", u"");
  std::remove(rtl::StringToUtf8(bandsIniPath()).c_str());
  EXPECT_EQ(tree(), expected);
  EXPECT_EQ(rows(b2), "x|y");
  EXPECT_EQ(rows(a), "z");
  EXPECT_EQ(y->Position()->LineCount(), 2);
  EXPECT_EQ(b1->Width(), 70);
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(b->Index(), 1);

  // A stored collection index outside the collection is passed over; the
  // rest of the tree still comes back.
  core::TcxStorage(bandsIniPath()).StoreTo(banded, core::TcxStorageType::stIniFile);
  std::string text;
  {
    // The block closes the reader before the file is opened again for writing. Binary mode keeps
    // the line ends as stored, so only the edited value changes.
    std::ifstream in(rtl::StringToUtf8(bandsIniPath()), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  const size_t section = text.find("Band0: ");
  ASSERT_NE(section, std::string::npos) << text;
  // The leading line break keeps the search from matching a longer key that merely ends in Index.
  // The pattern is seven characters long, so the value starts at key + 7 and runs to the next line
  // end.
  const size_t key = text.find("\nIndex=", section);
  ASSERT_NE(key, std::string::npos);
  text.replace(key + 7, text.find_first_of("\r\n", key + 7) - (key + 7), "99");
  {
    std::ofstream out(rtl::StringToUtf8(bandsIniPath()), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Moves B away from its stored place, so that the restore has to bring it back to index 1
  // although another band's entry is out of range.
  b->SetIndex(4);
  banded->RestoreFrom(bandsIniPath(), nullptr, core::TcxStorageType::stIniFile, false, false, {}, u"", u"");
  std::remove(rtl::StringToUtf8(bandsIniPath()).c_str());
  EXPECT_EQ(tree(), "A B(B1,B2) C");
  EXPECT_EQ(b->Index(), 1);
}

TEST_F(BandedView, ARestoreThatDeletesChildrenKeepsTheBandCollection) {
  TcxGridBand* a = addBand("A");
  addColumn("x", a);
  core::TcxStorage(bandsIniPath()).StoreTo(banded, core::TcxStorageType::stIniFile);
  std::string text;
  {
    std::ifstream in(rtl::StringToUtf8(bandsIniPath()), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // Without the bands' sections the restore deletes the bands it did not
  // find, but never the collection itself.
  const size_t bands = text.find("[/Bands");
  const size_t column = text.find("[/x");
  ASSERT_NE(bands, std::string::npos);
  ASSERT_NE(column, std::string::npos);
  // Cuts from the first band section up to the section of column x. This relies on the bands being
  // stored ahead of the column.
  text.erase(bands, column - bands);
  {
    std::ofstream out(rtl::StringToUtf8(bandsIniPath()), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // The second flag is true here, unlike in the restores of the previous test, and it is what lets
  // the restore delete children.
  banded->RestoreFrom(bandsIniPath(), nullptr, core::TcxStorageType::stIniFile, false, true, {}, u"", u"");
  std::remove(rtl::StringToUtf8(bandsIniPath()).c_str());
  ASSERT_NE(banded->Bands(), nullptr);
  EXPECT_EQ(banded->Bands()->Count(), 1);
  // The view ends with one band, and column x sits in it.
  EXPECT_EQ(banded->Columns(0)->Position()->Band(), banded->Bands()->Items(0));
}

// ---- the view ------------------------------------------------------------------------------------------------

TEST_F(BandedView, ColumnsAreOrderedBandByBandAndRowByRow) {
  TcxGridBand* r = addBand("R");
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBand* l = addBand("L");
  // The kinds are set after all four bands exist, so the collection order stays R, A, B, L and the
  // expected order must come from the kinds. The columns are also created out of order, so
  // creation order cannot pass for it.
  r->SetFixedKind(FK::fkRight);
  l->SetFixedKind(FK::fkLeft);
  addColumn("r1", r);
  addColumn("b1", b, 0);
  addColumn("a1", a);
  addColumn("b2", b, 1);
  addColumn("l1", l);
  EXPECT_EQ(visibleColumns(), "l1 a1 b1 b2 r1");
  std::vector<grid::TcxCustomGridTableItem*> firstRows, tabOrder;
  banded->GetVisibleItemsList(firstRows);
  banded->PopulateTabOrderList(tabOrder);
  // Five columns are visible but this list has four: b2 stands in the second row of its band and
  // is left out. The tab order includes it, at index 3 after l1, a1 and b1.
  EXPECT_EQ(firstRows.size(), 4u);
  ASSERT_EQ(tabOrder.size(), 5u);
  EXPECT_EQ(tabOrder[3]->Name(), u"b2");
  // Hiding a band hides its columns.
  b->SetVisible(false);
  EXPECT_EQ(visibleColumns(), "l1 a1 r1");
}

TEST_F(BandedView, NewColumnsGoToTheFirstVisibleBottomBand) {
  // With no band in the view, a new column has nowhere to go and is not shown. Bands added later
  // do not adopt it, as the rows of A1 at the end confirm.
  TcxGridBandedColumn* lone = addColumn("lone", nullptr);
  EXPECT_EQ(lone->Position()->Band(), nullptr);
  EXPECT_FALSE(lone->GetActuallyVisible());
  TcxGridBand* a = addBand("A");
  // Gaining a child stops A from being a bottom band, so A1 is now the first one and receives new
  // columns behind those it already has.
  TcxGridBand* a1 = addBand("A1", a);
  addColumn("first", a1);
  TcxGridBandedColumn* added = addColumn("added", nullptr);
  EXPECT_EQ(added->Position()->Band(), a1);
  EXPECT_EQ(rows(a1), "first added");
}

TEST_F(BandedView, SettingsClampAndTheSeparatorTakesThePaintersColour) {
  auto* o = banded->OptionsView();
  // A band header needs at least one line, so the line count stops at 1, while sizes and the
  // drop-down count may go down to 0.
  o->SetBandHeaderLineCount(0);
  EXPECT_EQ(o->BandHeaderLineCount(), 1);
  o->SetBandHeaderHeight(-5);
  EXPECT_EQ(o->BandHeaderHeight(), 0);
  o->SetFixedBandSeparatorWidth(-1);
  EXPECT_EQ(o->FixedBandSeparatorWidth(), 0);
  // Until a separator colour is set, the painter supplies it; a colour set explicitly takes its
  // place.
  EXPECT_EQ(o->GetFixedBandSeparatorColor(), banded->LookAndFeelPainter()->DefaultFixedSeparatorColor());
  o->SetFixedBandSeparatorColor(ui::clBtnFace);
  EXPECT_EQ(o->GetFixedBandSeparatorColor(), ui::clBtnFace);
  banded->OptionsCustomize()->SetBandsQuickCustomizationMaxDropDownCount(-2);
  EXPECT_EQ(banded->OptionsCustomize()->BandsQuickCustomizationMaxDropDownCount(), 0);
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  const int registered = views->GetIndexByClass(&TcxGridBandedTableView::classInfo());
  ASSERT_GE(registered, 0);
  EXPECT_EQ(views->Descriptions(registered), u"Banded Table");

  // Reordering from the quick-customization list needs a flat band list
  // without fixed bands.
  TcxGridBand* a = addBand("A");
  EXPECT_TRUE(banded->OptionsCustomize()->SupportsBandsQuickCustomizationReordering());
  a->SetFixedKind(FK::fkLeft);
  EXPECT_FALSE(banded->OptionsCustomize()->SupportsBandsQuickCustomizationReordering());
  // Taking the fixed kind back makes the child band the sole reason for the next refusal.
  a->SetFixedKind(FK::fkNone);
  addBand("A1", a);
  EXPECT_FALSE(banded->OptionsCustomize()->SupportsBandsQuickCustomizationReordering());
}

TEST_F(BandedView, CellsMergeOnlyInColumnsSpanningEveryLine) {
  TcxGridBand* a = addBand("A");
  TcxGridBandedColumn* x = addColumn("x", a, 0);
  TcxGridBandedColumn* y = addColumn("y", a, 1);
  x->Options()->SetCellMerging(true);
  y->Options()->SetCellMerging(true);
  TcxGridBand* b = addBand("B");
  TcxGridBandedColumn* tall = addColumn("tall", b, 0);
  tall->Options()->SetCellMerging(true);
  // Both bands are now two lines high. x covers one line of A and cannot merge, while tall covers
  // both lines of B and can.
  tall->Position()->SetLineCount(2);
  EXPECT_FALSE(x->CanCellMerging());
  EXPECT_TRUE(tall->CanCellMerging());
  // x begins at the first line of its band but y lies below it, so x is top and not bottom. tall
  // is in the last band with no column after it, which makes it the rightmost.
  EXPECT_TRUE(x->GetIsTop());
  EXPECT_FALSE(x->GetIsBottom());
  EXPECT_TRUE(y->GetIsMostBottom());
  EXPECT_TRUE(tall->GetIsMostRight());
}

TEST_F(BandedView, AlternateCaptionsCarryTheBandCaptionsWhenAsked) {
  TcxGridBand* supply = addBand("Supply");
  TcxGridBand* fuel = addBand("Fuel", supply);
  TcxGridBandedColumn* qty = addColumn("Qty", fuel);
  // The option is off by default, so the column's own caption stands alone.
  EXPECT_EQ(qty->DefaultAlternateCaption(), u"Qty");
  banded->OptionsView()->SetBandCaptionsInColumnAlternateCaption(true);
  // The captions run from the root band down to the column, joined by hyphens, so every band above
  // the column is named.
  EXPECT_EQ(qty->DefaultAlternateCaption(), u"Supply-Fuel-Qty");
}

}  // namespace
}  // namespace gridviews_test
