// Items whose offsets, padding, size options and caption image options were
// never asked for: they store, clone, copy and lay out exactly as items
// whose options were read and left at their defaults, and an option first
// set after the item was made is laid out and stored as on any item.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/streams.h"
#include "platform/ui/bitmap.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

std::string u8(const String& S) { return rtl::StringToUtf8(S); }

// Every kind a layout is made of: the splitter assigns its sizable axes when
// made, the image item has its own caption options, the control item its
// own caption class.
const std::vector<TdxCustomLayoutItemClass>& itemKinds() {
  static const std::vector<TdxCustomLayoutItemClass> kinds{
      TdxLayoutLabeledItem::classInfo(), TdxLayoutEmptySpaceItem::classInfo(), TdxLayoutSeparatorItem::classInfo(),
      TdxLayoutSplitterItem::classInfo(), TdxLayoutImageItem::classInfo(),     TdxLayoutItem::classInfo(),
      TdxLayoutGroup::classInfo()};
  return kinds;
}

// Asks every getter of the item's option objects, as a caller that only
// looks would, leaving every value as it is.
void readEveryOption(TdxCustomLayoutItem* AItem) {
  TdxLayoutOffsets* offsets = AItem->Offsets();
  TdxLayoutPadding* padding = AItem->Padding();
  TdxLayoutSizeOptions* size = AItem->SizeOptions();
  TdxCustomLayoutItemCaptionOptions* caption = AItem->CaptionOptions();
  ASSERT_NE(offsets, nullptr);
  ASSERT_NE(padding, nullptr);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(caption->ImageOptions(), nullptr);
  ASSERT_NE(caption->Glyph(), nullptr);
  (void)offsets->Left();
  (void)padding->GetValues();
  (void)size->SizableHorz();
}

void readEveryOptionIn(TdxLayoutContainer* AContainer) {
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i) readEveryOption(AContainer->AbsoluteItems(i));
  readEveryOption(AContainer->Root());
}

// The item's kind, caption and every option value, without its name.
std::string optionValues(TdxCustomLayoutItem* AItem) {
  std::string s = u8(AItem->ClassName()) + "'" + u8(AItem->Caption()) + "'";
  TdxLayoutSizeOptions* size = AItem->SizeOptions();
  s += " size " + std::to_string(size->Width()) + "x" + std::to_string(size->Height()) + " max " +
       std::to_string(size->MaxWidth()) + "x" + std::to_string(size->MaxHeight()) + " sizable " +
       std::to_string(size->SizableHorz()) + std::to_string(size->SizableVert()) + " assigned " +
       std::to_string(size->IsSizableHorzStored()) + std::to_string(size->IsSizableVertStored());
  TdxLayoutOffsets* offsets = AItem->Offsets();
  s += " offsets " + std::to_string(offsets->Left()) + "," + std::to_string(offsets->Top()) + "," +
       std::to_string(offsets->Right()) + "," + std::to_string(offsets->Bottom());
  TdxLayoutPadding* padding = AItem->Padding();
  const TRect p = padding->GetValues();
  s += " padding " + std::to_string(p.left) + "," + std::to_string(p.top) + "," + std::to_string(p.right) + "," +
       std::to_string(p.bottom) + " stored " + std::to_string(padding->isLeftStored()) +
       std::to_string(padding->isTopStored()) + std::to_string(padding->isRightStored()) +
       std::to_string(padding->isBottomStored());
  TdxCustomLayoutItemCaptionOptions* caption = AItem->CaptionOptions();
  s += " caption " + std::to_string(caption->Visible()) + std::to_string(int(caption->AlignHorz())) +
       std::to_string(int(caption->AlignVert())) + std::to_string(int(caption->Layout())) + " image " +
       std::to_string(caption->ImageIndex()) + (caption->IsGlyphStored() ? "G" : "-");
  if (auto* labeled = dynamic_cast<TdxLayoutLabeledItemCustomCaptionOptions*>(caption))
    s += " label " + std::to_string(labeled->Width()) + (labeled->WordWrap() ? "W" : "-");
  return s;
}

// The tree under a group with each item's option values, then the
// available items.
void describeTree(TdxCustomLayoutItem* AItem, std::string& AOut) {
  AOut += "(" + optionValues(AItem);
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AItem))
    for (int i = 0; i < group->Count(); ++i) describeTree(group->Items(i), AOut);
  AOut += ")";
}

std::string describe(TdxLayoutContainer* AContainer) {
  std::string result;
  describeTree(AContainer->Root(), result);
  result += " available:";
  for (int i = 0; i < AContainer->AvailableItemCount(); ++i) result += " " + optionValues(AContainer->AvailableItems(i));
  return result;
}

class LayoutItemDefaultsTest : public LayoutTest {
 protected:
  // One item of every kind in a group, one of every kind under the root,
  // and one left available; one item has options away from their defaults
  // so that a copy that lost them would show.
  void fill(TdxLayoutContainer* AContainer) {
    auto* g = static_cast<TdxLayoutGroup*>(AContainer->CreateItem(TdxLayoutGroup::classInfo(), AContainer->Root()));
    g->SetCaption(u"Group");
    for (const TdxCustomLayoutItemClass& kind : itemKinds()) {
      AContainer->CreateItem(kind, g)->SetCaption(u"In group");
      AContainer->CreateItem(kind, AContainer->Root());
    }
    AContainer->CreateItem(TdxLayoutLabeledItem::classInfo(), nullptr)->SetCaption(u"Spare");
    TdxCustomLayoutItem* changed = AContainer->CreateItem(TdxLayoutLabeledItem::classInfo(), AContainer->Root());
    changed->SizeOptions()->SetWidth(77);
    changed->Offsets()->SetTop(5);
    changed->Padding()->SetLeft(6);
    changed->CaptionOptions()->SetImageIndex(2);
  }

  std::string storeStream(TdxLayoutContainer* AContainer) {
    rtl::TMemoryStream stream;
    AContainer->StoreToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }
  void restoreStream(TdxLayoutContainer* AContainer, const std::string& ABytes) {
    rtl::TMemoryStream stream;
    stream.Write(ABytes.data(), static_cast<rtl::Int64>(ABytes.size()));
    stream.SetPosition(0);
    AContainer->RestoreFromStream(&stream);
  }
  TestLayoutContainer* containerOn(const char16_t* APanelName) {
    auto* p = rtl::Create<ui::TPanel>(form.get());
    p->SetName(APanelName);
    return makeContainer(p);
  }
};

// A store written before any option was asked for is the store written
// after all were read; restoring it into items never asked gives the
// layout whose options were read.
TEST_F(LayoutItemDefaultsTest, UntouchedOptionsStoreAsOptionsReadAtTheirDefaults) {
  fill(container);
  const std::string untouched = storeStream(container);
  readEveryOptionIn(container);
  EXPECT_EQ(storeStream(container), untouched);
  const std::string read = describe(container);
  // The same layout made again on the same panel: the same names, the
  // same store.
  container->Free();
  container = makeContainer();
  fill(container);
  ASSERT_EQ(storeStream(container), untouched);
  restoreStream(container, untouched);
  EXPECT_EQ(describe(container), read);
  EXPECT_EQ(storeStream(container), untouched);
}

// A clone or a copied structure of items never asked for their options is
// the clone or copy of the same items with their options read.
TEST_F(LayoutItemDefaultsTest, ClonesAndCopiesOfUntouchedItemsAreThoseOfItemsRead) {
  for (const TdxCustomLayoutItemClass& kind : itemKinds()) {
    TdxCustomLayoutItem* untouched = container->CreateItem(kind, root());
    TdxCustomLayoutItem* read = container->CreateItem(kind, root());
    readEveryOption(read);
    TdxCustomLayoutItem* cloneOfUntouched = container->CloneItem(untouched, root());
    TdxCustomLayoutItem* cloneOfRead = container->CloneItem(read, root());
    const std::string what = u8(kind->ClassName());
    EXPECT_EQ(optionValues(cloneOfUntouched), optionValues(cloneOfRead)) << what;
    EXPECT_EQ(optionValues(cloneOfUntouched), optionValues(untouched)) << what;
  }

  TestLayoutContainer* patternUntouched = containerOn(u"PatternA");
  TestLayoutContainer* patternRead = containerOn(u"PatternB");
  fill(patternUntouched);
  fill(patternRead);
  readEveryOptionIn(patternRead);
  TestLayoutContainer* copyOfUntouched = containerOn(u"CopyA");
  TestLayoutContainer* copyOfRead = containerOn(u"CopyB");
  copyOfUntouched->CopyStructure(patternUntouched);
  copyOfRead->CopyStructure(patternRead);
  // (The padding is not among what an item's Assign copies.)
  EXPECT_EQ(describe(copyOfUntouched), describe(copyOfRead));
  EXPECT_EQ(describe(patternUntouched), describe(patternRead));
  EXPECT_NE(describe(copyOfUntouched).find("size 77x0 max 0x0 sizable 11 assigned 00 offsets 0,5,0,0"), std::string::npos);
  // And back to a pattern whose items were never asked for their options:
  // it takes the copy's layout, options and all.
  TestLayoutContainer* patternBack = containerOn(u"PatternC");
  fill(patternBack);
  TestLayoutContainer* copyBack = containerOn(u"CopyC");
  copyBack->CopyStructure(patternBack);
  copyBack->Root()->Items(0)->SetCaption(u"Renamed");
  copyBack->Root()->Items(1)->Offsets()->SetLeft(4);
  patternBack->CopyStructure(copyBack);
  EXPECT_EQ(patternBack->Root()->Items(0)->Caption(), u"Renamed");
  EXPECT_EQ(optionValues(patternBack->Root()->Items(1)), optionValues(copyBack->Root()->Items(1)));
  EXPECT_EQ(patternBack->Root()->Items(1)->Offsets()->Left(), 4);
}

// The layout of items never asked for their options is the layout of the
// same items with their options read; an option set later on such an item
// moves it as on any item, and the store keeps it.
TEST_F(LayoutItemDefaultsTest, AnOptionSetOnAnUntouchedItemLaysOutAndStores) {
  class RealLayoutContainer : public TestLayoutContainer {
   public:
    using TestLayoutContainer::TestLayoutContainer;
    std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
      return std::make_unique<TdxLayoutContainerViewInfo>(this);
    }
    TRect GetClientBounds() const override { return TRect{0, 0, 400, 300}; }
  };
  auto build = [&](const char16_t* APanel, bool ARead) {
    auto* p = rtl::Create<ui::TPanel>(form.get());
    p->SetName(APanel);
    auto* c = rtl::Create<RealLayoutContainer>(form.get());
    c->itemsParent = p;
    c->Initialize();
    c->BeginUpdate();
    for (const TdxCustomLayoutItemClass& kind : itemKinds()) c->CreateItem(kind, c->Root())->SetCaption(u"Caption");
    if (ARead) readEveryOptionIn(c);
    c->EndUpdate();
    c->LayoutChanged(false);
    return c;
  };
  auto bounds = [](TdxLayoutContainer* AContainer) {
    std::vector<TRect> result;
    for (int i = 0; i < AContainer->Root()->Count(); ++i) {
      TdxCustomLayoutItemViewInfo* vi = AContainer->ViewInfo()->GetItemViewInfo(AContainer->Root()->Items(i));
      result.push_back(vi ? vi->OriginalBounds() : TRect{-1, -1, -1, -1});
    }
    return result;
  };
  RealLayoutContainer* untouched = build(u"LayoutA", false);
  RealLayoutContainer* read = build(u"LayoutB", true);
  const std::vector<TRect> laidOut = bounds(read);
  EXPECT_EQ(bounds(untouched), laidOut);

  // Made inside an update bracket and given options before any layout
  // asked for them: laid out as the same item whose options were made
  // before they were set.
  auto addSized = [](TdxLayoutContainer* AContainer, bool ARead) {
    AContainer->BeginUpdate();
    TdxCustomLayoutItem* added = AContainer->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), AContainer->Root());
    if (ARead) readEveryOption(added);
    added->SetWidth(90);
    added->SetHeight(30);
    added->Offsets()->SetTop(7);
    added->Padding()->SetBottom(3);
    added->SetAlignHorz(ahLeft);
    AContainer->EndUpdate();
    AContainer->LayoutChanged(false);
    return added;
  };
  TdxCustomLayoutItem* item = addSized(untouched, false);
  addSized(read, true);
  EXPECT_EQ(bounds(untouched), bounds(read));
  EXPECT_NE(bounds(untouched).back(), bounds(read).front());
  TdxCustomLayoutItemViewInfo* vi = untouched->ViewInfo()->GetItemViewInfo(item);
  ASSERT_NE(vi, nullptr);
  EXPECT_EQ(vi->OriginalBounds().right - vi->OriginalBounds().left, 90);

  // The store keeps the size; a restore into items at their defaults
  // brings it back.
  const std::string stored = storeStream(untouched);
  item->SetWidth(0);
  item->SetHeight(0);
  EXPECT_EQ(item->Width(), 0);
  restoreStream(untouched, stored);
  EXPECT_EQ(item->Width(), 90);
  EXPECT_EQ(item->Height(), 30);
}

// Setters given the default of an option not made yet change nothing, and
// the same setters with other values change the item as always.
TEST_F(LayoutItemDefaultsTest, DefaultValuesGivenToUntouchedItemsChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(TdxCustomLayoutItem*)> set;
    std::function<bool(TdxCustomLayoutItem*)> changed;
  };
  const std::vector<Case> cases{
      {"width", [](TdxCustomLayoutItem* I) { I->SetWidth(0); }, [](TdxCustomLayoutItem* I) { return I->Width() != 0; }},
      {"negative width", [](TdxCustomLayoutItem* I) { I->SetWidth(-5); },
       [](TdxCustomLayoutItem* I) { return I->Width() != 0; }},
      {"height", [](TdxCustomLayoutItem* I) { I->SetHeight(0); },
       [](TdxCustomLayoutItem* I) { return I->Height() != 0; }},
      {"image index", [](TdxCustomLayoutItem* I) { I->CaptionOptions()->SetImageIndex(-1); },
       [](TdxCustomLayoutItem* I) { return I->CaptionOptions()->ImageIndex() != -1; }},
      {"loaded index", [](TdxCustomLayoutItem* I) { I->SetLoadedIndex(-2); },
       [](TdxCustomLayoutItem* I) { return I->LoadedIndex() != -2; }},
      {"pattern", [](TdxCustomLayoutItem* I) { I->SetPatternItem(nullptr); },
       [](TdxCustomLayoutItem* I) { return I->PatternItem() != nullptr; }},
      {"float position", [](TdxCustomLayoutItem* I) { I->SetFloatPos(TPoint{}); },
       [](TdxCustomLayoutItem* I) { return I->FloatPos().x != 0 || I->FloatPos().y != 0; }},
      {"caption click", [](TdxCustomLayoutItem* I) { I->SetOnCaptionClick({}); },
       [](TdxCustomLayoutItem* I) { return bool(I->OnCaptionClick()); }},
  };
  for (const Case& c : cases) {
    TdxCustomLayoutItem* item = make<TdxLayoutLabeledItem>(root());
    const std::string before = storeStream(container);
    c.set(item);
    EXPECT_FALSE(c.changed(item)) << c.what;
    EXPECT_EQ(storeStream(container), before) << c.what;
    item->Free();
  }
  TdxCustomLayoutItem* item = make<TdxLayoutLabeledItem>(root());
  item->SetWidth(40);
  item->CaptionOptions()->SetImageIndex(3);
  item->SetLoadedIndex(5);
  item->SetFloatPos(TPoint{3, 4});
  EXPECT_EQ(item->Width(), 40);
  EXPECT_EQ(item->CaptionOptions()->ImageIndex(), 3);
  EXPECT_EQ(item->LoadedIndex(), 5);
  EXPECT_EQ(item->FloatPos().y, 4);
}

}  // namespace
}  // namespace layout_test
