// The adapters of the hosted control kinds, on a headless form laid out by
// the real view infos: which adapter each kind gets, the default button's
// frame while the layout is customized, editors that size themselves or not,
// the editor styles each control border style gives, the library
// look-and-feel's priority, panels keeping their border and taking the
// item's colour, and a combo box opening its list without changing the size
// the layout keeps for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxLabel.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/layout/dxLayoutAdapters.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "platform/ui/combobox.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Real view infos measure and place the items here, so the sizes and colours the tests read come
// from the layout itself. The tests reach it through the fixture's form and panel.
class AdaptersHost : public TestLayoutContainer {
  RTL_CLASS(AdaptersHost, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutItem::classInfo(); }
  // itemsParent is assigned after construction, so a call that comes before that gets an empty
  // rectangle instead of reading through null. Afterwards the layout fills whatever the panel's
  // client area is at the time of the call.
  TRect GetClientBounds() const override { return itemsParent ? itemsParent->ClientRect() : TRect{}; }
  TRect GetClientRect() const override { return GetClientBounds(); }
};

class LayoutAdaptersTest : public LayoutTest {
 protected:
  // The order matters: the base fixture makes the form and the panel, the panel becomes the items'
  // parent before Initialize, and Root() is touched only after Initialize.
  void SetUp() override {
    LayoutTest::SetUp();
    host = rtl::Create<AdaptersHost>(form.get());
    host->itemsParent = panel;
    host->Initialize();
    host->Root()->SetAlignHorz(ahClient);
  }
  // The host goes before the base fixture tears down, while the form and panel it points to still
  // exist. The null check covers a SetUp that stopped before the host was made.
  void TearDown() override {
    if (host) host->Free();
    LayoutTest::TearDown();
  }
  // The form is both owner and parent of the control, so the tests never free one. Names have to
  // differ within a test, because all the controls end up as components of the same form.
  template <class C>
  C* control(const char16_t* AName, int AWidth = 120, int AHeight = 24) {
    auto* result = rtl::Create<C>(form.get());
    result->SetName(AName);
    result->SetParent(form.get());
    result->SetBounds(0, 0, AWidth, AHeight);
    return result;
  }
  // The item goes under the root and has its adapter once SetControl returns. A registration meant
  // to influence the choice of adapter must therefore be made before this call.
  TdxLayoutItem* item(const String& ACaption, ui::TControl* AControl) {
    auto* result = static_cast<TdxLayoutItem*>(host->CreateItem(TdxLayoutItem::classInfo(), host->Root()));
    result->SetCaption(ACaption);
    result->SetControl(AControl);
    return result;
  }

  AdaptersHost* host = nullptr;
};

// Two things are checked: the head of the registration list by control class, then the adapter an
// item really receives. The registered classes are bases, so the combo box, panel and button of
// the second part are matched through their ancestors.
TEST_F(LayoutAdaptersTest, TheLibraryRegistersTheFourAdaptersInOrderAndEachKindGetsItsOwn) {
  TdxLayoutControlAdapterDefs* defs = dxLayoutControlAdapterDefs();
  // At least four, not exactly four, so further registrations behind the library's own do not
  // break the test. It is an ASSERT because the loop below indexes the first four entries.
  ASSERT_GE(defs->Count(), 4);
  const std::vector<const rtl::ClassInfo*> order = {
      &ui::TCustomCombo::classInfo(), &ui::TCustomPanel::classInfo(), &ui::TCustomButton::classInfo(),
      &editors::TcxCustomEdit::classInfo()};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(defs->Items(int(i)).ControlClass, order[i]) << i;
  EXPECT_EQ(&rtl::FindClass(u"TdxLayoutComboAdapter"), &TdxLayoutComboAdapter::classInfo()) << "found by name";
  EXPECT_EQ(&rtl::FindClass(u"TdxLayoutcxEditAdapter"), &TdxLayoutcxEditAdapter::classInfo());

  struct Case {
    const char* kind;
    ui::TControl* control;
    const char* adapter;
  };
  const std::vector<Case> cases = {
      {"combo box", control<ui::TComboBox>(u"Combo1"), "TdxLayoutComboAdapter"},
      {"panel", control<ui::TPanel>(u"Panel1"), "TdxLayoutPanelAdapter"},
      {"push button", control<ui::TButton>(u"Button1"), "TdxButtonControlAdapter"},
      {"text editor", control<editors::TcxTextEdit>(u"cxEdit1"), "TdxLayoutcxEditAdapter"},
      {"memo", control<editors_ext::TcxMemo>(u"cxMemo1"), "TdxLayoutcxEditAdapter"},
      {"check box", control<editors_ext::TcxCheckBox>(u"cxCheck1"), "TdxLayoutcxEditAdapter"},
      {"platform edit", control<ui::TEdit>(u"Edit1"), "TdxCustomLayoutControlAdapter"},
  };
  // The platform edit descends from none of the four registered classes and ends up with the
  // general adapter, while the memo and the check box share the text editor's adapter through
  // TcxCustomEdit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TdxLayoutItem* it = item(u"Item", c.control);
    ASSERT_NE(it->ControlAdapter(), nullptr);
    EXPECT_EQ(rtl::StringToUtf8(String(it->ControlAdapter()->ClassName())), c.adapter);
  }
}

// The frame is followed through three states: before, during and after customization. The Cancel
// button goes through the same steps as a control that must not change in any of them.
TEST_F(LayoutAdaptersTest, TheDefaultButtonLosesItsFrameWhileCustomizingAndGetsItBack) {
  auto* ok = control<ui::TButton>(u"OkButton", 75, 25);
  ok->SetCaption(u"OK");
  ok->SetDefault(true);
  auto* cancel = control<ui::TButton>(u"CancelButton", 75, 25);
  cancel->SetCaption(u"Cancelar");
  auto* name = control<ui::TEdit>(u"NameEdit");
  item(u"Nome", name);
  TdxLayoutItem* okItem = item(u"", ok);
  TdxLayoutItem* cancelItem = item(u"", cancel);
  // The focus goes to the edit because a focused push button would take the default frame over
  // from OK, and the two assertions below would then not describe the starting state.
  name->SetFocus();
  win::headless::ProcessMessages();
  // The style word also holds bits such as visibility, so the button type is masked out before
  // comparing. A plain push button then gives 0 and the default one 1.
  const auto kind = [](ui::TButton* b) {
    return win::DWORD(win::GetWindowLongW(b->Handle(), win::GWL_STYLE)) & win::BS_TYPEMASK;
  };
  ASSERT_TRUE(ok->ShowsDefaultFrame());
  ASSERT_FALSE(cancel->ShowsDefaultFrame());

  host->SetCustomization(true);
  ASSERT_TRUE(host->IsCustomization());
  EXPECT_EQ(kind(ok), win::BS_PUSHBUTTON);
  EXPECT_FALSE(ok->ShowsDefaultFrame());
  EXPECT_EQ(kind(cancel), win::BS_PUSHBUTTON) << "a button that was no default is left as it was";
  // Changed() tells the adapter that took a frame away from the one that had nothing to do. When
  // customization ends, OK must get its frame back and Cancel must not gain one.
  EXPECT_TRUE(static_cast<TdxButtonControlAdapter*>(okItem->ControlAdapter())->Changed());
  EXPECT_FALSE(static_cast<TdxButtonControlAdapter*>(cancelItem->ControlAdapter())->Changed());
  // What a person sees: the black line round the button is gone.
  win::headless::ProcessMessages();
  // Reads the middle of the top row, column 37 for a width of 75, where the default frame's line
  // runs. The mask drops the alpha byte, so black compares as 0. Messages have to be processed
  // first, or the picture may predate the repaint.
  const auto pixelAbove = [&](ui::TButton* b) {
    const gdi::ImageBGRA shot = win::headless::Screenshot(b->Handle());
    return shot.at(b->Width() / 2, 0) & 0xFFFFFF;
  };
  EXPECT_NE(pixelAbove(ok), 0u);

  host->SetCustomization(false);
  EXPECT_EQ(kind(ok), win::BS_DEFPUSHBUTTON);
  EXPECT_TRUE(ok->ShowsDefaultFrame());
  EXPECT_EQ(kind(cancel), win::BS_PUSHBUTTON);
  win::headless::ProcessMessages();
  EXPECT_EQ(pixelAbove(ok), 0u);
  // Enter still presses the default button.
  int clicks = 0;
  ok->SetOnClick(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++clicks; }));
  name->SetFocus();
  win::headless::PressKey(win::VK_RETURN);
  win::headless::ProcessMessages();
  EXPECT_EQ(clicks, 1);
}

// AllowCheckAutoSize is the gate: when it says no, CheckAutoSize must leave both of the editor's
// auto-size settings alone. Wrapped text has a height that depends on its width, so it cannot
// settle both by itself.
TEST_F(LayoutAdaptersTest, EditorsThatWrapTheirTextNeverSizeThemselves) {
  auto* single = control<editors::TcxTextEdit>(u"cxEdit1");
  auto* memo = control<editors_ext::TcxMemo>(u"cxMemo1", 120, 60);
  auto* memoNoWrap = control<editors_ext::TcxMemo>(u"cxMemo2", 120, 60);
  memoNoWrap->Properties()->SetWordWrap(false);
  auto* check = control<editors_ext::TcxCheckBox>(u"cxCheck1");
  check->Properties()->SetMultiLine(true);
  struct Case {
    const char* kind;
    editors::TcxCustomEdit* edit;
    bool sizesItself;
  };
  const std::vector<Case> cases = {
      {"single-line text editor", single, true},
      {"memo wrapping its words", memo, false},
      {"memo without word wrap", memoNoWrap, true},
      {"multi-line check box", check, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Both settings are read before the item exists, so a change made while the control is being
    // attached would show up as well as one made by CheckAutoSize.
    const bool autoWidth = c.edit->AutoWidth();
    const bool autoHeight = c.edit->AutoHeight();
    TdxLayoutItem* it = item(u"Item", c.edit);
    EXPECT_EQ(it->ControlAdapter()->AllowCheckAutoSize(), c.sizesItself);
    it->ControlOptions()->SetAlignHorz(ahClient);
    it->SetAlignHorz(ahClient);
    // Only the width is handed to the layout. With the item aligned to the top its height still
    // comes from the editor, which is why AutoHeight stays on in the self-sizing cases.
    it->SetAlignVert(avTop);
    it->CheckAutoSize();
    if (c.sizesItself) {
      EXPECT_FALSE(c.edit->AutoWidth()) << "a client-aligned editor takes the layout's width";
      EXPECT_TRUE(c.edit->AutoHeight());
    } else {
      EXPECT_EQ(c.edit->AutoWidth(), autoWidth) << "left as it was";
      EXPECT_EQ(c.edit->AutoHeight(), autoHeight);
    }
  }
}

// Both editors are attached before the loop, so every row also checks that a change to the
// look-and-feel reaches editors already in the layout, without their items being made again.
TEST_F(LayoutAdaptersTest, TheControlBorderStyleGivesTheEditorsBorderButtonsAndDropDownFrame) {
  auto* lookAndFeel = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
  lookAndFeel->ItemOptions()->SetControlBorderColor(ui::clRed);
  host->SetLayoutLookAndFeel(lookAndFeel);
  auto* edit = control<editors::TcxTextEdit>(u"cxEdit1");
  auto* label = control<editors_ext::TcxLabel>(u"cxLabel1");
  item(u"Posto", edit);
  item(u"Aviso", label);
  // The label stands for editors whose default border style is none. If that default changed, the
  // label checks below would lose their meaning, so the test stops here.
  ASSERT_EQ(label->Style()->GetDefaultBorderStyle(), lookandfeel::TcxContainerBorderStyle::cbsNone);
  const editors::TcxEditBorderStyle labelBorder = label->Style()->BorderStyle();

  using B = editors::TcxEditBorderStyle;
  using S = editors::TcxEditButtonStyle;
  using P = editors::TcxEditPopupBorderStyle;
  struct Row {
    TdxLayoutBorderStyle style;
    B border;
    S buttons;
    P popup;
  };
  // None and single differ in the border alone and share the button and popup styles. The rows run
  // on the same editor, so each one must also replace what the row before it left.
  const std::vector<Row> rows = {
      {lbsFlat, B::ebsFlat, S::btsFlat, P::epbsFlat},
      {lbsNone, B::ebsNone, S::btsHotFlat, P::epbsSingle},
      {lbsSingle, B::ebsSingle, S::btsHotFlat, P::epbsSingle},
      {lbsStandard, B::ebs3D, S::bts3D, P::epbsFrame3D},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.style));
    lookAndFeel->ItemOptions()->SetControlBorderStyle(r.style);
    EXPECT_EQ(edit->Style()->BorderStyle(), r.border);
    EXPECT_EQ(edit->Style()->GetBorderColor(), ui::clRed) << "the look-and-feel's border colour";
    EXPECT_EQ(edit->Style()->ButtonStyle(), r.buttons);
    EXPECT_EQ(edit->Style()->PopupBorderStyle(), r.popup);
    EXPECT_FALSE(edit->Style()->GetHotTrack()) << "editors in a layout do not hot-track";
    EXPECT_EQ(label->Style()->BorderStyle(), labelBorder) << "an editor without a border gets none";
    EXPECT_EQ(label->Style()->ButtonStyle(), r.buttons);
    EXPECT_EQ(label->Style()->PopupBorderStyle(), r.popup);
  }
}

// Five style values are assigned by hand before the editor joins the layout. Attaching it must
// clear the four for border and buttons and keep the fifth, the colour.
TEST_F(LayoutAdaptersTest, TheLibraryLookAndFeelsPriorityResetsTheEditorsBorderAndButtonStyles) {
  auto* edit = control<editors::TcxTextEdit>(u"cxEdit1");
  edit->Style()->SetBorderStyle(editors::TcxEditBorderStyle::ebsThick);
  edit->Style()->SetBorderColor(ui::clBlue);
  edit->Style()->SetButtonStyle(editors::TcxEditButtonStyle::btsUltraFlat);
  edit->Style()->SetPopupBorderStyle(editors::TcxEditPopupBorderStyle::epbsFrame3D);
  edit->Style()->SetColor(ui::clYellow);
  // This editor never gets an item, so its style shows the defaults the first one should fall back
  // to.
  auto* fresh = control<editors::TcxTextEdit>(u"cxEdit2");

  auto* cx = rtl::Create<TdxLayoutCxLookAndFeel>(form.get());
  host->SetLayoutLookAndFeel(cx);
  item(u"Posto", edit);
  using V = lookandfeel::TcxContainerStyleValue;
  // Assigned values are kept in two places: a set for the border style and colour, and a bit mask
  // with one bit per editor value. Checking them matters because an assigned value that happens to
  // equal the default would pass the comparisons further down.
  EXPECT_FALSE(edit->Style()->AssignedValues().contains(V::csvBorderStyle));
  EXPECT_FALSE(edit->Style()->AssignedValues().contains(V::csvBorderColor));
  EXPECT_EQ(edit->Style()->EditAssignedValues() &
                ((1u << editors::svButtonStyle) | (1u << editors::svPopupBorderStyle)),
            0u);
  EXPECT_EQ(edit->Style()->BorderStyle(), fresh->Style()->BorderStyle()) << "the editor's own default";
  EXPECT_EQ(edit->Style()->GetBorderColor(), fresh->Style()->GetBorderColor());
  EXPECT_EQ(edit->Style()->ButtonStyle(), fresh->Style()->ButtonStyle());
  EXPECT_EQ(edit->Style()->PopupBorderStyle(), fresh->Style()->PopupBorderStyle());
  EXPECT_EQ(edit->Style()->GetColor(), ui::clYellow) << "other values stay";
}

// The panel starts with a colour of its own and ParentColor off, so a match with the item's colour
// can only come from the adapter.
TEST_F(LayoutAdaptersTest, APanelKeepsItsOwnBorderAndTakesTheItemsColour) {
  auto* p = control<ui::TPanel>(u"Panel1", 120, 60);
  p->SetParentColor(false);
  p->SetColor(ui::clLime);
  TdxLayoutItem* it = item(u"Painel", p);
  EXPECT_FALSE(it->ControlOptions()->ShowBorder());
  EXPECT_TRUE(it->ControlOptions()->AutoColor()) << "even without ParentColor";
  EXPECT_EQ(p->BevelOuter(), ui::bvRaised) << "the panel's own border stays";
  EXPECT_EQ(p->Height(), 60) << "no border hidden, no height taken off";
  ASSERT_TRUE(it->HasValidViewInfo());
  EXPECT_EQ(p->Color(), it->ViewInfo()->GetColor());
  // Without this line the check above would also pass if the item had taken the panel's lime
  // instead of the other way round.
  EXPECT_NE(p->Color(), ui::clLime);
}

TEST_F(LayoutAdaptersTest, OpeningAComboBoxKeepsItsLayoutSize) {
  // With the plain adapter in its place the widening would become the
  // combo box's own size: the case shows the test tells the two apart.
  struct Case {
    const char* adapter;
    bool plain;
    bool sizeKept;
  };
  // The same steps run with both adapters and must end differently. The plain one is registered
  // before the item is made, since the adapter is chosen on attaching, and is unregistered at the
  // end of its round so that other tests find the library's list unchanged.
  for (const Case c : {Case{"combo box adapter", false, true}, Case{"plain adapter", true, false}}) {
    SCOPED_TRACE(c.adapter);
    const auto plainAdapter = &dxLayoutMakeAdapter<TdxCustomLayoutControlAdapter>;
    if (c.plain) dxLayoutRegisterControlAdapter(&ui::TComboBox::classInfo(), plainAdapter);
    // The combo box of the first round is still on the form during the second, hence the two
    // names.
    auto* combo = control<ui::TComboBox>(c.plain ? u"Combo2" : u"Combo1", 120, 23);
    for (const char16_t* s : {u"Diesel S10", u"Gasolina comum com aditivo", u"Etanol"}) combo->Items()->Add(s);
    TdxLayoutItem* it = item(u"Combustivel", combo);
    it->ControlOptions()->SetAlignHorz(ahLeft);
    // A program widening its combo box to the longest item as the list opens.
    bool allowedWhileOpening = true;
    // The handler runs while the list is opening, the only moment at which the combo box adapter
    // refuses size checks. It records the adapter's answer, then widens the box by 80: a kept
    // width of 120 stays 120 with that adapter and becomes 200 with the plain one.
    combo->SetOnDropDown(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
      allowedWhileOpening = it->ControlAdapter()->AllowCheckSize();
      combo->SetWidth(combo->Width() + 80);
    }));
    host->LayoutChanged();
    const TSize kept = it->OriginalControlSize();
    const TRect placed = combo->BoundsRect();
    EXPECT_TRUE(it->ControlAdapter()->AllowCheckSize());

    // A person clicks the drop-down button.
    const TRect b = combo->ButtonRect();
    // The click goes to the middle of the button in screen coordinates, so the list opens through
    // real mouse messages and not through a call to SetDroppedDown.
    const TPoint at = combo->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    win::headless::Click(at.x, at.y);
    win::headless::ProcessMessages();
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(allowedWhileOpening, !c.sizeKept);
    if (c.sizeKept) {
      EXPECT_EQ(it->OriginalControlSize().cx, kept.cx) << "not taken as the control's new size";
      EXPECT_EQ(it->OriginalControlSize().cy, kept.cy);
    } else {
      EXPECT_EQ(it->OriginalControlSize().cx, kept.cx + 80);
    }
    // The box is still 80 wider at this point. Closing the list and laying out again brings it
    // back to the earlier bounds, because the layout works from the size it kept.
    combo->SetDroppedDown(false);
    host->LayoutChanged();
    if (c.sizeKept) { EXPECT_EQ(combo->BoundsRect(), placed) << "the layout places it at its kept size"; }

    // A resize by code outside the opening is the control's new size.
    combo->SetWidth(it->OriginalControlSize().cx + 30);
    EXPECT_EQ(it->OriginalControlSize().cx, combo->Width());
    // The control is detached while the plain adapter is still registered, so nothing made through
    // that registration is in use when it is removed.
    it->SetControl(nullptr);
    if (c.plain) dxLayoutUnregisterControlAdapter(&ui::TComboBox::classInfo(), plainAdapter);
  }
}

}  // namespace
}  // namespace layout_test
