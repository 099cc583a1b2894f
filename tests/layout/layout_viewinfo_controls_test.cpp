// Items hosting real controls on a headless form: setting the control, the
// adapter's border and colour, placement after every calculation (parking
// hidden controls, accepting refused sizes, relayout on a third size, at
// most three deep), moves by code, caption settings taken from siblings,
// caption levelling, and the adapter registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutPainters.h"
#include "platform/rtl/object.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// A container laid out by the real view infos in the panel's client area,
// counting its whole-layout calculations and posted relayouts.
class HostContainer : public TestLayoutContainer {
  RTL_CLASS(HostContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  int layoutChanges = 0;
  int postedLayoutChanges = 0;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutItem::classInfo(); }
  TRect GetClientBounds() const override { return itemsParent ? itemsParent->ClientRect() : TRect{}; }
  TRect GetClientRect() const override { return GetClientBounds(); }
  void LayoutChanged(bool APack) override {
    ++layoutChanges;
    TestLayoutContainer::LayoutChanged(APack);
  }
  void PostLayoutChanged() override { ++postedLayoutChanges; }
};

// An edit whose window keeps its width to a multiple of 50 (it refuses other sizes).
class SteppedEdit : public ui::TEdit {
  RTL_CLASS(SteppedEdit, ui::TEdit)

 public:
  using ui::TEdit::TEdit;

 protected:
  void WndProc(ui::TMessage& AMessage) override {
    if (AMessage.Msg == win::WM_WINDOWPOSCHANGING)
      if (auto* wp = reinterpret_cast<win::WINDOWPOS*>(AMessage.LParam); !(wp->flags & win::SWP_NOSIZE))
        wp->cx = std::max(50, wp->cx / 50 * 50);
    ui::TEdit::WndProc(AMessage);
  }
};

// An edit whose window never takes a width it is given: each resize ends wider still.
class RestlessEdit : public ui::TEdit {
  RTL_CLASS(RestlessEdit, ui::TEdit)

 public:
  using ui::TEdit::TEdit;
  int grow = 0;

 protected:
  void WndProc(ui::TMessage& AMessage) override {
    if (AMessage.Msg == win::WM_WINDOWPOSCHANGING)
      if (auto* wp = reinterpret_cast<win::WINDOWPOS*>(AMessage.LParam);
          !(wp->flags & win::SWP_NOSIZE) && wp->cx != Width())
        wp->cx += 7 + ++grow;
    ui::TEdit::WndProc(AMessage);
  }
};

class LayoutControlItemsTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    host = rtl::Create<HostContainer>(form.get());
    host->itemsParent = panel;
    host->Initialize();
    host->Root()->SetAlignHorz(ahClient);
  }
  void TearDown() override {
    if (host) host->Free();
    LayoutTest::TearDown();
  }
  template <class E = ui::TEdit>
  E* edit(const char16_t* AName) {
    auto* result = rtl::Create<E>(form.get());
    result->SetName(AName);
    result->SetParent(form.get());
    result->SetBounds(0, 0, 120, 24);
    return result;
  }
  TdxLayoutItem* item(const String& ACaption, ui::TControl* AControl, TdxCustomLayoutGroup* AParent = nullptr) {
    auto* result = static_cast<TdxLayoutItem*>(host->CreateItem(TdxLayoutItem::classInfo(), AParent ? AParent : host->Root()));
    result->SetCaption(ACaption);
    result->SetControl(AControl);
    return result;
  }
  TdxLayoutItemViewInfo* vi(TdxLayoutItem* AItem) { return static_cast<TdxLayoutItemViewInfo*>(AItem->ViewInfo()); }
  TRect calculated(TdxLayoutItem* AItem) { return vi(AItem)->GetControlViewInfo()->ControlBounds(); }

  HostContainer* host = nullptr;
};

TEST_F(LayoutControlItemsTest, SettingTheLayoutsWindowOrAUsedControlRaisesAndChangesNothing) {
  ui::TEdit* e = edit(u"EditName");
  TdxLayoutItem* b = item(u"Nome", e);
  b->SetName(u"ItemB");
  TdxLayoutItem* a = item(u"Outro", nullptr);

  struct Case {
    const char* what;
    ui::TControl* control;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {"the layout's own window", panel, u"Container cannot be a control for its item."},
      {"a control item B hosts", e, u"The EditName control is already used by ItemB item."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int changes = host->layoutChanges;
    try {
      a->SetControl(c.control);
      ADD_FAILURE() << "no exception";
    } catch (const core::EdxException& ex) {
      EXPECT_EQ(ex.Message(), c.text);
    }
    EXPECT_EQ(a->Control(), nullptr);
    EXPECT_EQ(b->Control(), e);
    EXPECT_EQ(e->Parent(), panel);
    EXPECT_EQ(host->layoutChanges, changes) << "nothing relaid out";
  }
}

TEST_F(LayoutControlItemsTest, AHostedEditIsReparentedLosesItsBorderAndTakesItsCalculatedRectangle) {
  ui::TEdit* e = edit(u"Edit1");
  ASSERT_EQ(e->ClientHeight(), 20);
  TdxLayoutItem* name = item(u"Nome", e);

  EXPECT_EQ(e->Parent(), panel);
  EXPECT_EQ(e->BorderStyle(), ui::TBorderStyle::bsNone) << "the layout draws the border";
  EXPECT_TRUE(name->ControlOptions()->ShowBorder());
  EXPECT_EQ(name->OriginalControlSize().cy, 20) << "the edit keeps its former client height";
  ASSERT_TRUE(name->HasValidViewInfo());
  const TRect r = calculated(name);
  EXPECT_EQ(e->BoundsRect(), r);
  EXPECT_EQ(r.bottom - r.top, 20);
  const TRect caption = vi(name)->CaptionViewInfo()->BoundsRect();
  EXPECT_LT(caption.right, r.left) << "the caption stands left of the control";
  EXPECT_GT(r.right - r.left, 200) << "a client control fills the row";

  // A person clicks into the edit and types: the value reaches the control.
  const TPoint p = e->ClientToScreen(TPoint{5, 5});
  win::headless::Click(p.x, p.y);
  win::headless::TypeText(u"Posto 7");
  win::headless::ProcessMessages();
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->Text(), u"Posto 7");

  // Setting the control to none releases it where it stands.
  name->SetControl(nullptr);
  EXPECT_FALSE(name->HasControl());
  EXPECT_EQ(e->Parent(), panel);
  EXPECT_EQ(e->Text(), u"Posto 7");
}

TEST_F(LayoutControlItemsTest, AHiddenItemParksItsControlAndShowingItBringsItBack) {
  ui::TEdit* e = edit(u"Edit1");
  TdxLayoutItem* name = item(u"Nome", e);
  const TRect shown = e->BoundsRect();
  const TSize original = name->OriginalControlSize();

  name->SetVisible(false);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(e->Left(), 10000);
  EXPECT_EQ(e->Top(), 10000);

  name->SetVisible(true);
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(e->BoundsRect(), shown);
  EXPECT_EQ(name->OriginalControlSize().cx, original.cx);

  // An available item (out of the layout) parks the control at its original size.
  name->SetParent(nullptr);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(e->BoundsRect(), (TRect{10000, 10000, 10000 + original.cx, 10000 + original.cy}));
}

TEST_F(LayoutControlItemsTest, PlacementAcceptsRefusedSizesAndRelaysOutOnAThirdSizeAtMostThreeDeep) {
  // The stepped edit ends at a multiple of 50: neither the calculated width
  // nor its old one. Its item takes that width and the layout runs once more;
  // the second placement finds the edit at its previous width and accepts it.
  auto* stepped = edit<SteppedEdit>(u"Stepped");
  TdxLayoutItem* a = item(u"A", stepped);
  a->ControlOptions()->SetAlignHorz(ahLeft);
  stepped->SetBounds(0, 0, 50, 24);  // a move by code: the original width becomes 50
  host->layoutChanges = 0;
  a->ControlOptions()->SetAlignHorz(ahClient);
  EXPECT_EQ(host->layoutChanges, 2) << "the change, then one relayout for the third size";
  const TRect r = calculated(a);
  EXPECT_EQ(stepped->Width() % 50, 0);
  EXPECT_EQ(r.right - r.left, stepped->Width()) << "the accepted control's rectangle is its actual one";
  EXPECT_EQ(a->OriginalControlSize().cx, stepped->Width());

  // A control that takes a new size on every move relays out, but never
  // more than three placements deep.
  auto* restless = edit<RestlessEdit>(u"Restless");
  TdxLayoutItem* b = item(u"B", restless);
  host->layoutChanges = 0;
  b->SetCaption(u"Bb");
  EXPECT_GE(host->layoutChanges, 2);
  EXPECT_LE(host->layoutChanges, 4) << "the change and at most three nested placements";
  EXPECT_EQ(host->Painter()->PlacementDepth(), 0);
}

TEST_F(LayoutControlItemsTest, AMoveByCodeUpdatesTheOriginalSizeAndOneByTheLayoutDoesNot) {
  ui::TEdit* e = edit(u"Edit1");
  TdxLayoutItem* name = item(u"Nome", e);
  name->ControlOptions()->SetAlignHorz(ahLeft);
  EXPECT_EQ(name->OriginalControlSize().cx, 120);

  // The layout moves it (a relayout after a caption change): the original stays.
  host->layoutChanges = 0;
  name->SetCaption(u"Nome completo");
  EXPECT_EQ(host->layoutChanges, 1);
  EXPECT_EQ(name->OriginalControlSize().cx, 120);
  EXPECT_EQ(e->Width(), 120);

  // Code resizes it: the original size follows and the layout runs again,
  // putting the control back at its place with the new width.
  const TRect before = e->BoundsRect();
  host->layoutChanges = 0;
  e->SetBounds(3, 4, 160, e->Height());
  EXPECT_EQ(name->OriginalControlSize().cx, 160);
  EXPECT_GE(host->layoutChanges, 1);
  EXPECT_EQ(e->Left(), before.left);
  EXPECT_EQ(e->Top(), before.top);
  EXPECT_EQ(e->Width(), 160);
}

TEST_F(LayoutControlItemsTest, ANewItemTakesTheCaptionSettingsItsSiblingsShare) {
  struct Case {
    const char* what;
    std::vector<TdxCaptionLayout> siblings;
    TdxCaptionLayout expected;
  };
  const std::vector<Case> cases = {
      {"all on top", {clTop, clTop}, clTop},
      {"mixed keeps the default", {clTop, clRight}, clLeft},
      {"no siblings keeps the default", {}, clLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* g = static_cast<TdxLayoutGroup*>(host->CreateGroup(nullptr, host->Root()));
    for (TdxCaptionLayout layout : c.siblings) {
      auto* sibling = static_cast<TdxLayoutItem*>(host->CreateItem(TdxLayoutItem::classInfo(), g));
      sibling->CaptionOptions()->SetLayout(layout);
      sibling->CaptionOptions()->SetAlignHorz(ui::taRightJustify);
    }
    auto* added = static_cast<TdxLayoutItem*>(host->CreateItem(TdxLayoutItem::classInfo(), g));
    EXPECT_EQ(added->CaptionOptions()->Layout(), c.expected);
    EXPECT_EQ(added->CaptionOptions()->AlignHorz(), c.siblings.empty() ? ui::taLeftJustify : ui::taRightJustify);
  }
}

TEST_F(LayoutControlItemsTest, LeftCaptionsAreLevelledSoControlsStartTogether) {
  TdxLayoutItem* a = item(u"Nome", edit(u"E1"));
  TdxLayoutItem* b = item(u"Endereço de entrega", edit(u"E2"));
  TdxLayoutItem* c = item(u"UF", edit(u"E3"));
  const int left = calculated(b).left;
  EXPECT_EQ(calculated(a).left, left);
  EXPECT_EQ(calculated(c).left, left);
  EXPECT_EQ(a->Control()->Left(), left);

  // Without automatic alignment an item keeps its own caption width.
  c->ControlOptions()->SetAutoControlAreaAlignment(false);
  EXPECT_LT(calculated(c).left, left);
  EXPECT_EQ(calculated(a).left, left);
}

TEST_F(LayoutControlItemsTest, FixedSizeFollowsTheCaptionSideAndPlacesTheControlByItsAlignment) {
  struct Case {
    TdxCaptionLayout layout;
    TdxLayoutAlignHorz horz;
    TdxLayoutAlignVert vert;
  };
  const std::vector<Case> cases = {
      {clLeft, ahRight, avClient}, {clTop, ahClient, avBottom}, {clRight, ahLeft, avClient}, {clBottom, ahClient, avTop}};
  ui::TEdit* e = edit(u"E1");
  TdxLayoutItem* it = item(u"Nome", e);
  for (const Case& c : cases) {
    it->CaptionOptions()->SetLayout(c.layout);
    it->ControlOptions()->SetFixedSize(true);
    EXPECT_TRUE(it->ControlOptions()->FixedSize());
    EXPECT_EQ(it->ControlOptions()->AlignHorz(), c.horz);
    EXPECT_EQ(it->ControlOptions()->AlignVert(), c.vert);
    it->ControlOptions()->SetFixedSize(false);
    EXPECT_EQ(it->ControlOptions()->AlignHorz(), ahClient);
    EXPECT_EQ(it->ControlOptions()->AlignVert(), avClient);
  }
  // A right-aligned control keeps its width at the right end of its area.
  it->CaptionOptions()->SetLayout(clLeft);
  it->ControlOptions()->SetAlignHorz(ahRight);
  const TRect area = vi(it)->ControlAreaBounds();
  EXPECT_EQ(e->Width(), 120);
  const int border = host->GetLayoutLookAndFeel()->GetItemControlBorderWidth();
  EXPECT_EQ(border, 2) << "the standard look's 3D border";
  EXPECT_EQ(calculated(it).right, area.right - border);
  EXPECT_EQ(area.right - area.left, 120 + 2 * border);
  EXPECT_EQ(e->BoundsRect(), calculated(it));
  EXPECT_EQ(rtl::GetEnumProp(it->ControlOptions(), u"AlignHorz"), u"ahRight");
}

TEST_F(LayoutControlItemsTest, ALaterAdapterRegistrationWinsAndAncestorsMatch) {
  struct EditAdapter : TdxCustomLayoutControlAdapter {
    using TdxCustomLayoutControlAdapter::TdxCustomLayoutControlAdapter;
    bool NeedBorder() override { return false; }
  };
  struct SteppedAdapter : TdxCustomLayoutControlAdapter {
    using TdxCustomLayoutControlAdapter::TdxCustomLayoutControlAdapter;
    bool NeedBorder() override { return false; }
  };
  const auto editAdapter = &dxLayoutMakeAdapter<EditAdapter>;
  const auto steppedAdapter = &dxLayoutMakeAdapter<SteppedAdapter>;
  dxLayoutRegisterControlAdapter(&ui::TCustomEdit::classInfo(), editAdapter);
  dxLayoutRegisterControlAdapter(&SteppedEdit::classInfo(), steppedAdapter);
  TdxLayoutControlAdapterDefs* defs = dxLayoutControlAdapterDefs();
  auto* plain = edit(u"Plain");
  auto* stepped = edit<SteppedEdit>(u"Stepped");
  auto* label = rtl::Create<ui::TLabel>(form.get());
  EXPECT_EQ(defs->GetAdapterClass(plain), editAdapter) << "an ancestor's pair matches";
  EXPECT_EQ(defs->GetAdapterClass(stepped), steppedAdapter) << "the later pair is tried first";
  EXPECT_EQ(defs->GetAdapterClass(label), &dxLayoutMakeAdapter<TdxCustomLayoutControlAdapter>);
  dxLayoutRegisterControlAdapter(&ui::TCustomEdit::classInfo(), editAdapter);
  EXPECT_EQ(defs->GetAdapterClass(stepped), editAdapter) << "registered again, it is later still";

  TdxLayoutItem* it = item(u"Nome", plain);
  EXPECT_TRUE(dynamic_cast<EditAdapter*>(it->ControlAdapter()));
  EXPECT_FALSE(it->ControlOptions()->ShowBorder());
  EXPECT_EQ(plain->BorderStyle(), ui::TBorderStyle::bsSingle) << "an adapter without a border leaves the edit's";

  dxLayoutUnregisterControlAdapter(&ui::TCustomEdit::classInfo(), editAdapter);
  dxLayoutUnregisterControlAdapter(&SteppedEdit::classInfo(), steppedAdapter);
  dxLayoutUnregisterControlAdapter(&ui::TCustomEdit::classInfo(), editAdapter);
}

TEST_F(LayoutControlItemsTest, AControlFreedByItsOwnerLeavesTheItemEmpty) {
  ui::TEdit* e = edit(u"E1");
  TdxLayoutItem* it = item(u"Nome", e);
  e->Free();
  EXPECT_FALSE(it->HasControl());
  host->LayoutChanged(false);
  EXPECT_TRUE(it->HasValidViewInfo());
}

// Closing the form frees hosted edits and their items in the form's order:
// an edit freed while its item still hooks it is let go without being
// called into again.
TEST_F(LayoutControlItemsTest, AFormFreesItsHostedEditsInAnyOrderAgainstTheirItems) {
  struct Case {
    const char* what;
    bool editFirst;
    bool hostFirst;
  };
  const Case cases[] = {
      {"edit made after its item", false, false},
      {"edit made before its item", true, false},
      {"edit made after its item, layout freed first", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::TEdit* e = c.editFirst ? edit(u"Edit1") : nullptr;
    TdxLayoutItem* it = item(u"Nome", e);
    if (!e) {
      e = edit(u"Edit1");
      it->SetControl(e);
    }
    item(u"Other", edit(u"Edit2"));  // the controller keeps other chains while one goes
    host->LayoutChanged(false);
    ASSERT_EQ(e->Parent(), panel);
    if (c.hostFirst) host->Free();
    host = nullptr;
    form.reset();
    win::headless::ProcessMessages();
    SetUp();
  }
}

TEST_F(LayoutControlItemsTest, TheControlFollowsTheItemsEnabledStateAndTheOtherWayRound) {
  ui::TEdit* e = edit(u"E1");
  TdxLayoutItem* it = item(u"Nome", e);
  it->SetEnabled(false);
  EXPECT_FALSE(e->Enabled());
  it->SetEnabled(true);
  EXPECT_TRUE(e->Enabled());
  e->SetEnabled(false);
  EXPECT_FALSE(it->Enabled());
}

TEST_F(LayoutControlItemsTest, ARelayoutMovesOnlyTheControlsWhoseRectanglesChanged) {
  ui::TEdit* first = edit(u"E1");
  ui::TEdit* second = edit(u"E2");
  TdxLayoutItem* a = item(u"Nome", first);
  TdxLayoutItem* b = item(u"Cidade", second);
  b->ControlOptions()->SetAlignHorz(ahLeft);
  const int moved = host->Painter()->MovedControlCount();
  host->LayoutChanged(false);
  EXPECT_EQ(host->Painter()->MovedControlCount(), moved) << "nothing changed, nothing moved";
  // A wider caption of the second item moves both edits (levelled captions).
  b->SetCaption(u"Cidade de entrega");
  EXPECT_EQ(host->Painter()->MovedControlCount(), moved + 2);
  EXPECT_EQ(first->BoundsRect(), calculated(a));
  EXPECT_EQ(second->BoundsRect(), calculated(b));
  // Without levelling only the second moves.
  a->ControlOptions()->SetAutoControlAreaAlignment(false);
  const int before = host->Painter()->MovedControlCount();
  b->SetCaption(u"Cidade de entrega ampliada");
  EXPECT_EQ(host->Painter()->MovedControlCount(), before + 1);
}

}  // namespace
}  // namespace layout_test
