// The Buttons, FlatButtons, ExtraFlat, UltraFlat, Office11, Slanted and
// OneNote styles: registration and style 0, measures, pixel probes of the
// easy-to-miss rules, and the slanted hit test at overlapping pixels.
#include <gtest/gtest.h>

#include <memory>

#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxOffice11.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "tests/lists/painter_fixture.h"

namespace lists::testing {
namespace {

using NB = TcxPCNavigatorButton;
using TP = TcxTabPosition;
using Style = lookandfeel::TcxLookAndFeelStyle;

// The smallest painter that can act as a skin: a name to be found by and the skin style.
// Look-and-feels pick it up through SetSkinName() with the same name, once it is registered.
class StylesSkinPainter : public lookandfeel::TcxCustomLookAndFeelPainter {
 public:
  String LookAndFeelName() override { return u"TabStylesSkin"; }
  Style LookAndFeelStyle() override { return Style::lfsSkin; }
};

// Three things are checked in turn: the factory's registration order, the answers given by the
// painter classes themselves, and the style that a control with style 0 ends up with. The last
// part works on controls and then on a look-and-feel that belongs to no control.
TEST_F(PainterTest, NineStylesRegisterInOrderAndStyleZeroFollowsTheLookAndFeel) {
  TcxPCPaintersFactory* factory = PaintersFactory();
  ASSERT_NE(factory, nullptr);
  // This array, ids and names run in parallel, one entry per registered class. Entry 3 is
  // ExtraFlat with id 5, since id 4 is not taken. A class added in the middle has to be added to
  // all three, and the count of 9 changes in two places.
  const TcxPCPainterClass order[] = {TcxPCTabsPainter::Class(),      TcxPCButtonsPainter::Class(),
                                     TcxPCFlatButtonsPainter::Class(), TcxPCExtraFlatPainter::Class(),
                                     TcxPCUltraFlatPainter::Class(), TcxPCFlatPainter::Class(),
                                     TcxPCOffice11Painter::Class(),  TcxPCSlantedPainter::Class(),
                                     TcxPCOneNotePainter::Class()};
  const int ids[] = {1, 2, 3, 5, 6, 7, 8, 9, 10};
  const char16_t* names[] = {u"Tabs",     u"Buttons",  u"FlatButtons", u"ExtraFlat", u"UltraFlat",
                             u"Flat",     u"Office11", u"Slanted",     u"OneNote"};
  // Stops the test on a wrong count, so the loop doesn't ask for indexes the factory doesn't have.
  ASSERT_EQ(factory->GetPainterClassCount(), 9);
  for (int i = 0; i < 9; ++i) {
    // The first lookup goes by registration index, the second by style id. They differ from entry
    // 3 on: index 5 is Flat, while id 5 is ExtraFlat.
    EXPECT_EQ(factory->InternalGetPainterClass(i), order[i]) << i;
    EXPECT_EQ(factory->GetPainterClass(ids[i]), order[i]) << ids[i];
    EXPECT_EQ(std::u16string(order[i]->GetStyleName()), std::u16string(names[i]));
  }
  EXPECT_EQ(factory->GetPainterClass(4), nullptr);
  // The buttoned painter is a class without a registered style, which it reports as -1.
  EXPECT_EQ(TcxPCButtonedPainter::Class()->GetStyleID(), -1);
  EXPECT_TRUE(TcxPCOneNotePainter::Class()->InheritsFrom(TcxPCSlantedPainter::Class()));
  EXPECT_TRUE(TcxPCOffice11Painter::Class()->InheritsFrom(TcxPCUltraFlatPainter::Class()));
  // Class-level answers: the button styles press and multi-select.
  EXPECT_TRUE(TcxPCButtonsPainter::Class()->IsTabPressable);
  EXPECT_TRUE(TcxPCFlatButtonsPainter::Class()->IsMultiSelectionAccepted);
  EXPECT_FALSE(TcxPCFlatButtonsPainter::Class()->IsMainTabBoundWithClient);
  EXPECT_FALSE(TcxPCExtraFlatPainter::Class()->IsTabPressable);
  EXPECT_TRUE(TcxPCOffice11Painter::Class()->IsMainTabBoundWithClient);

  // Registered before the cases run, because the last case and the skinned look-and-feel below
  // find the painter by name. The manager takes over ownership.
  lookandfeel::cxLookAndFeelPaintersManager()->Register(std::make_unique<StylesSkinPainter>());
  struct Case {
    lookandfeel::TcxLookAndFeelKind kind;
    bool native;
    const char16_t* skin;
    int style;
  } const cases[] = {
      {lookandfeel::TcxLookAndFeelKind::lfOffice11, false, u"", 8},
      {lookandfeel::TcxLookAndFeelKind::lfFlat, false, u"", 7},
      {lookandfeel::TcxLookAndFeelKind::lfUltraFlat, false, u"", 6},
      {lookandfeel::TcxLookAndFeelKind::lfStandard, false, u"", 1},
      {lookandfeel::TcxLookAndFeelKind::lfStandard, true, u"", 1},  // native
      {lookandfeel::TcxLookAndFeelKind::lfOffice11, false, u"TabStylesSkin", 1},
  };
  // Style 0 means that the look-and-feel chooses. The kind decides among 8, 7, 6 and 1, but native
  // style and a skin both lead to Tabs: the Office11 kind gives 8 by itself and 1 once the skin is
  // named.
  for (const Case& c : cases) {
    TcxCustomTabControl* control = MakeTabs(0, 10, 10, 200, 100, 2);
    control->LookAndFeel()->SetKind(c.kind);
    control->LookAndFeel()->SetNativeStyle(c.native);
    control->LookAndFeel()->SetSkinName(c.skin);
    Process();
    EXPECT_EQ(control->Painter()->PainterClass()->GetStyleID(), c.style)
        << static_cast<int>(c.kind) << " native " << c.native << " skin " << rtl::StringToUtf8(c.skin);
  }
  // A skin with native style on: the default rule scans Flat before Tabs.
  lookandfeel::TcxLookAndFeel skinned(nullptr);
  // With a skin and no native style no class claims the look-and-feel, so GetStyleID() gives -1
  // and the default rule has to supply style 1.
  skinned.SetSkinName(u"TabStylesSkin");
  skinned.SetNativeStyle(false);
  ASSERT_NE(skinned.SkinPainter(), nullptr);
  EXPECT_EQ(factory->GetStyleID(&skinned), -1);
  EXPECT_EQ(factory->GetDefaultStyleID(&skinned), 1);
  // IsDefault asks NativeStyle alone: Flat (scanned first from the end) wins.
  EXPECT_TRUE(TcxPCFlatPainter::Class()->GetIsDefault(&skinned) == skinned.NativeStyle());
  // The same object with native style on. The class lookup is checked only if the skin painter is
  // gone, because its answer depends on that.
  skinned.SetNativeStyle(true);
  if (skinned.SkinPainter() == nullptr) {
    // Our look-and-feel drops the skin when native style is on: native then resolves to Tabs.
    EXPECT_EQ(factory->GetStyleID(&skinned), 1);
  }
  // Flat now counts as a default and is met before Tabs, so the result moves from 1 to 7. A change
  // in scan order or registration order would show here.
  EXPECT_EQ(factory->GetDefaultStyleID(&skinned), 7);
}

// Measures by style, read from the painter of a control of that style.
TEST_F(PainterTest, EachStyleMeasuresByItsTables) {
  // One row per style. For styles 9 and 10 the distance and the left offset depend on the cut,
  // which follows the tab height, so the test works them out below and takes only the right offset
  // from the last three columns.
  struct Case {
    int style;
    TcxPCDistance distance;  // for default settings (the slanted ones use the cut)
    int defaultHeight;
    int buttonHeight;
    int buttonWidths[4];
    TcxPCWOffset plain, main;  // content offsets of a plain and the main tab
  } const cases[] = {
      {2, {3, 3}, 20, 20, {20, 20, 12, 20}, {4, 4}, {5, 3}},
      {3, {10, 3}, 20, 20, {20, 20, 12, 20}, {4, 4}, {5, 3}},
      {5, {1, 6}, 17, 13, {13, 13, 13, 13}, {2, 2}, {3, 3}},
      {6, {1, 6}, 17, 15, {15, 15, 11, 14}, {2, 2}, {3, 3}},
      {8, {1, 6}, 17, 15, {15, 15, 11, 14}, {2, 2}, {3, 3}},
      {9, {0, -3}, 0, 17, {17, 17, 13, 16}, {0, 3}, {0, 3}},
      {10, {0, -3}, 0, 17, {17, 17, 13, 16}, {0, 4}, {0, 4}},
  };
  for (const Case& c : cases) {
    TcxCustomTabControl* control = MakeTabs(c.style, 10, 10, 400, 100, 3);
    // Makes tab 1 the main tab, so that tab 0 can stand for a plain tab and tab 1 for the main one
    // in the offset checks.
    control->Properties()->SetTabIndex(1);
    Process();
    auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
    // The cast above holds only if the control really took this style, so the test stops here
    // before calling anything through it.
    ASSERT_EQ(painter->PainterClass()->GetStyleID(), c.style);
    EXPECT_EQ(painter->DoGetDefaultTabNormalHeight(), c.defaultHeight) << c.style;
    EXPECT_EQ(painter->DoGetButtonHeight(), c.buttonHeight) << c.style;
    // The button kinds are counted from 0 to 3 through the enum's values, so the order of the
    // widths in a row is the enum's order.
    for (int b = 0; b < 4; ++b)
      EXPECT_EQ(painter->DoGetButtonWidth(static_cast<NB>(b)), c.buttonWidths[b]) << c.style << " button " << b;
    TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
    const TcxPCDistance d = painter->GetTabsNormalDistance();
    if (c.style == 9 || c.style == 10) {
      auto* slanted = static_cast<TcxPCSlantedPainter*>(painter);
      const int cut = slanted->GetCutValue();
      // These styles report a default height of 0, so the real height is asked for. With a height
      // of 20, style 9 has a cut of 19 and a distance of -9, since 19 / 2 rounds down; style 10
      // has a cut of 22 and a distance of 5 - 22 = -17.
      const int height = painter->CalculateTabNormalHeight();
      EXPECT_EQ(cut, c.style == 9 ? height - 1 : height + 2) << c.style;
      EXPECT_EQ(d.dw, c.style == 9 ? -(cut / 2) : 5 - cut) << c.style;
      EXPECT_EQ(d.dh, -3);
      // The content begins after the slant, so the left offset is the whole cut while the right
      // one stays at the table's fixed value.
      EXPECT_EQ(painter->GetTabContentWOffset(0).Left, cut) << c.style;
      EXPECT_EQ(painter->GetTabContentWOffset(0).Right, c.plain.Right) << c.style;
      // Neighbours overlap by the (negative) distance.
      EXPECT_EQ(viewInfo->TabViewInfo(1)->NormalRect().left - viewInfo->TabViewInfo(0)->NormalRect().right, d.dw)
          << c.style;
    } else {
      EXPECT_EQ(d.dw, c.distance.dw) << c.style;
      EXPECT_EQ(d.dh, c.distance.dh) << c.style;
      // For the button styles the offsets go from 4 and 4 to 5 and 3 on the main tab: the content
      // moves one pixel and the sum stays 8. For the flat styles the sum grows from 4 to 6.
      EXPECT_EQ(painter->GetTabContentWOffset(0).Left, c.plain.Left) << c.style;
      EXPECT_EQ(painter->GetTabContentWOffset(0).Right, c.plain.Right) << c.style;
      EXPECT_EQ(painter->GetTabContentWOffset(1).Left, c.main.Left) << c.style;
      EXPECT_EQ(painter->GetTabContentWOffset(1).Right, c.main.Right) << c.style;
    }
  }
}

TEST_F(PainterTest, SlantedShapesFollowKindAndPositions) {
  // Two values are markers and not measures: a minWidth of -1 and a distance of 99 tell the loop
  // to compute the expected number from the cut, because a slant's cut changes with the tab
  // height.
  struct Case {
    TcxTabSlantKind kind;
    TcxTabSlantPositions positions;
    int minWidth;  // -1: the slant formula with the cut
    int distance;  // along the row; 99: -(cut / 2) per slanted side
  } const cases[] = {
      {TcxTabSlantKind::skCutCorner, {TcxTabSlantPosition::spLeft, TcxTabSlantPosition::spRight}, 16, 1},
      {TcxTabSlantKind::skCutCorner, {TcxTabSlantPosition::spLeft}, 11, 1},
      {TcxTabSlantKind::skCutCorner, {}, 8, 1},
      {TcxTabSlantKind::skSlant, {TcxTabSlantPosition::spLeft}, -1, 99},
      {TcxTabSlantKind::skSlant, {TcxTabSlantPosition::spLeft, TcxTabSlantPosition::spRight}, -1, 99},
  };
  for (const Case& c : cases) {
    TcxCustomTabControl* control = MakeTabs(9, 10, 10, 400, 100, 3);
    control->Properties()->TabSlants()->SetKind(c.kind);
    control->Properties()->TabSlants()->SetPositions(c.positions);
    Process();
    auto* painter = static_cast<TcxPCSlantedPainter*>(control->Painter());
    const int cut = painter->GetCutValue();
    // Counts the slanted sides, 0 to 2; the minimum width and the overlap both grow with it.
    const int n = static_cast<int>(c.positions.contains(TcxTabSlantPosition::spLeft)) +
                  static_cast<int>(c.positions.contains(TcxTabSlantPosition::spRight));
    // Cutting a corner takes a fixed 6 pixels, whatever the height of the tab.
    if (c.kind == TcxTabSlantKind::skCutCorner) { EXPECT_EQ(cut, 6); }
    // For a cut of 19 the slant formula gives 19 - 2 + 8 = 25 with one side and 38 - 4 + 8 = 42
    // with two. Cut corners have literal widths because one corner needs 11, where the formula
    // with a cut of 6 would give 12.
    EXPECT_EQ(painter->GetGeometricalMinTabWidth(), c.minWidth < 0 ? cut * n - 2 * n + 8 : c.minWidth);
    // Each slanted side adds its own overlap: with a cut of 19 one side gives -9 and two give -18.
    // Cut corners don't overlap and stay one pixel apart.
    EXPECT_EQ(painter->GetTabsNormalDistance().dw, c.distance == 99 ? -(cut / 2) * n : c.distance);
    // Rotated tabs ignore slants: no minimum and unit distance (exchanged).
    control->Properties()->SetTabPosition(TP::tpLeft);
    // Rotation is added to a strip on the left, so the tabs follow one another downwards and the
    // distance along the row is read from dh instead of dw.
    control->Properties()->SetRotate(true);
    Process();
    EXPECT_EQ(painter->GetGeometricalMinTabWidth(), 0);
    EXPECT_TRUE(painter->GetSlantedSides().empty());
    EXPECT_EQ(painter->GetTabsNormalDistance().dh, 1);
  }
}

// Where the selected tab overlaps its neighbour, the point belongs to it.
TEST_F(PainterTest, SlantedAndOneNoteHitTestGivesTheOverlapToTheSelectedTab) {
  // Both styles are tried at the four positions. The strip is 400 long in the direction of its row
  // and 150 across, so the three tabs fit in one row either way.
  for (int style : {9, 10}) {
    for (TP position : {TP::tpTop, TP::tpBottom, TP::tpLeft, TP::tpRight}) {
      const bool horizontal = position == TP::tpTop || position == TP::tpBottom;
      TcxCustomTabControl* control = MakeTabs(style, 10, 10, horizontal ? 400 : 150, horizontal ? 150 : 400, 3);
      control->Properties()->SetTabPosition(position);
      // The same place is probed twice, first with tab 1 selected and then with tab 0. The
      // expected answer changes with the selection, which a hit test on rectangles alone could not
      // give.
      for (int main : {1, 0}) {
        control->Properties()->SetTabIndex(main);
        Process();
        TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
        TcxTabViewInfo* tab1 = viewInfo->TabViewInfo(1);
        const TRect r0 = viewInfo->TabViewInfo(0)->FullRect();
        const TRect r1 = tab1->FullRect();
        // A point of tab 1's slant, near the page, inside tab 0's rectangle.
        const TPoint local{r1.left + 4, r1.bottom - 3};
        // The local point is written as if the tab stood at the top, with the page below it.
        // RotatePoint() carries it to the side on which the tab is really painted, so one pair of
        // offsets serves the four positions.
        const TPoint p = TcxPCCustomPainter::RotatePoint(r1, local, static_cast<TP>(tab1->PaintingPosition()));
        // Both rectangles must hold the point. Otherwise it would not lie in the overlap, and a
        // correct answer from the hit test would prove nothing.
        ASSERT_TRUE(core::cxRectPtIn(r0, p)) << style << " pos " << static_cast<int>(position);
        ASSERT_TRUE(core::cxRectPtIn(r1, p)) << style << " pos " << static_cast<int>(position);
        EXPECT_EQ(viewInfo->VisibleIndexOfTabAt(p.x, p.y), main)
            << "style " << style << " position " << static_cast<int>(position) << " main " << main;
      }
      // The far end of tab 0 that tab 1's outline does not reach stays tab 0's.
      control->Properties()->SetTabIndex(1);
      Process();
      TcxTabViewInfo* tab0 = control->ViewInfo()->TabViewInfo(0);
      const TRect r0 = tab0->FullRect();
      const TPoint p = TcxPCCustomPainter::RotatePoint(r0, TPoint{r0.left + 3 + (style == 10 ? 25 : 10), r0.bottom - 3},
                                                       static_cast<TP>(tab0->PaintingPosition()));
      EXPECT_EQ(control->ViewInfo()->VisibleIndexOfTabAt(p.x, p.y), 0) << style << " " << static_cast<int>(position);
      // The next round builds its control at the same place on the form, so this one goes first.
      // The tab pointers taken from it are not used after this.
      control->Free();
    }
  }
}

// Covers two rules of the style: a request to rotate has no effect, and its shared colour table is
// filled again when the system colours change.
TEST_F(PainterTest, OneNoteNeverRotatesAndRepreparesItsColoursOnAPaletteChange) {
  TcxCustomTabControl* control = MakeTabs(10, 10, 10, 150, 300, 3);
  control->Properties()->SetTabPosition(TP::tpLeft);
  control->Properties()->SetRotate(true);
  Process();
  EXPECT_FALSE(control->ViewInfo()->ActuallyRotate());
  EXPECT_TRUE(control->Painter()->PainterClass() == TcxPCOneNotePainter::Class());
  // Rotate is still set on the properties, so changing the style is enough to turn the tabs. This
  // shows that it was the style that held the rotation back.
  control->Properties()->SetStyle(9);
  Process();
  EXPECT_TRUE(control->ViewInfo()->ActuallyRotate());

  // The expected border colours for each scheme. The schUnknown row takes three of its four from
  // the system colours; the other rows hold fixed values.
  struct Row {
    core::TOffice11Scheme scheme;
    TcxPCOneNoteColors colors;
  } const rows[] = {
      {core::schUnknown, {ui::clBtnShadow, ui::clBtnShadow, ui::TColor(0x6A240A), ui::clBtnFace}},
      {core::schNormalColor, {ui::TColor(0x9C613B), ui::TColor(0x9A3500), ui::TColor(0x800000), ui::TColor(0xF1A675)}},
      {core::schHomestead, {ui::TColor(0x588060), ui::TColor(0x6B7760), ui::TColor(0x385D3F), ui::TColor(0x8CC2B0)}},
      {core::schMetallic, {ui::TColor(0x947C7C), ui::TColor(0x927476), ui::TColor(0x6F4B4B), ui::TColor(0xCEB9BA)}},
  };
  for (const Row& row : rows) {
    // Fills the table that OneNoteStyleColors() hands out. The table is shared and not part of a
    // control, so each round replaces the colours of the one before.
    PrepareOneNoteStyleColors(row.scheme);
    const TcxPCOneNoteColors& c = OneNoteStyleColors();
    EXPECT_EQ(c.MainTabBorderColor, row.colors.MainTabBorderColor) << row.scheme;
    EXPECT_EQ(c.TabBorderColor, row.colors.TabBorderColor) << row.scheme;
    EXPECT_EQ(c.TabHotBorderColor, row.colors.TabHotBorderColor) << row.scheme;
    EXPECT_EQ(c.TabInnerBorderColor2, row.colors.TabInnerBorderColor2) << row.scheme;
  }
  // The system palette changes: back to the current (system-derived) scheme.
  PrepareOneNoteStyleColors(core::schMetallic);
  // The change arrives as a broadcast window message, so no control is told directly. Process()
  // runs before the table is read again.
  win::SendMessageW(win::HWND_BROADCAST, win::WM_SYSCOLORCHANGE, 0, 0);
  Process();
  EXPECT_EQ(OneNoteStyleColors().MainTabBorderColor, ui::clBtnShadow);
  EXPECT_EQ(OneNoteStyleColors().TabHotBorderColor, ui::TColor(0x6A240A));
}

// ---- pixel probes

TEST_F(PainterTest, FlatButtonsSeparatorsOnlyBetweenNeighboursOfARow) {
  // Style 3 keeps its buttons 10 pixels apart. Offsets 4 and 5 from a tab's right edge are
  // therefore the two middle pixels of the gap, a shadow line with a highlight line beside it, and
  // offset 3 is still background.
  TcxCustomTabControl* control = MakeTabs(3, 10, 10, 400, 80, 3);
  Process();
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  for (int i = 0; i < 3; ++i) {
    const TRect full = viewInfo->TabViewInfo(i)->FullRect();
    const int y = (full.top + full.bottom) / 2;
    if (i < 2) {
      EXPECT_EQ(Pixel(control, full.right + 4, y), Sys(ui::clBtnShadow)) << i;
      EXPECT_EQ(Pixel(control, full.right + 5, y), Sys(ui::clBtnHighlight)) << i;
      EXPECT_EQ(Pixel(control, full.right + 3, y), Sys(ui::clBtnFace)) << i;
      // Lines run from one below the top to two above the bottom.
      EXPECT_EQ(Pixel(control, full.right + 4, full.top), Sys(ui::clBtnFace)) << i;
      // For a tab from 4 to 24 the line covers 5 to 22, while 4 and 23 keep the face colour. The
      // bottom edge is exclusive, so bottom - 1 is the tab's last pixel row.
      EXPECT_EQ(Pixel(control, full.right + 4, full.top + 1), Sys(ui::clBtnShadow)) << i;
      EXPECT_EQ(Pixel(control, full.right + 4, full.bottom - 2), Sys(ui::clBtnShadow)) << i;
      EXPECT_EQ(Pixel(control, full.right + 4, full.bottom - 1), Sys(ui::clBtnFace)) << i;
    } else {
      EXPECT_EQ(Pixel(control, full.right + 4, y), Sys(ui::clBtnFace)) << "no separator after the last tab";
    }
  }
  // Rotated tabs in two columns: a separator only where a tab of the next
  // row starts level with it.
  auto* painter = static_cast<TcxPCFlatButtonsPainter*>(control->Painter());
  // The second half turns the strip: it goes to the left with rotated tabs, grows from three tabs
  // to seven and gets a height of 90, too little for one column.
  control->Properties()->BeginUpdate();
  control->Properties()->SetTabPosition(TP::tpLeft);
  control->Properties()->SetRotate(true);
  control->Properties()->SetMultiLine(true);
  for (int i = 3; i < 7; ++i) control->Tabs()->Add(u"Tab " + rtl::IntToStr(i));
  control->Properties()->EndUpdate();
  control->SetBounds(10, 10, 300, 90);
  Process();
  // The painter and the view info are fetched again after the changes, so the checks don't lean on
  // pointers taken from the earlier layout.
  painter = static_cast<TcxPCFlatButtonsPainter*>(control->Painter());
  viewInfo = control->ViewInfo();
  // With a single row there would be no next row to line up with, and the loop would test nothing.
  ASSERT_GT(viewInfo->RowCount(), 1);
  int separators = 0;
  for (int i = 0; i < viewInfo->TabsViewInfoCount(); ++i) {
    separators += !core::cxRectIsEmpty(painter->GetSeparatorRect(i));
    TcxTabViewInfo* tab = viewInfo->TabViewInfo(i);
    bool aligned = false;
    // Looks through the whole layout for a tab in the next row with the same top edge. This finds
    // the expected answer from the rectangles alone, apart from the painter's own rule.
    for (int j = 0; j < viewInfo->TabsViewInfoCount(); ++j)
      if (viewInfo->TabViewInfo(j)->VisibleRow() == tab->VisibleRow() + 1 &&
          viewInfo->TabViewInfo(j)->FullRect().top == tab->FullRect().top)
        aligned = true;
    EXPECT_EQ(!core::cxRectIsEmpty(painter->GetSeparatorRect(i)), aligned) << i;
  }
  // The loop would also pass if no separator were expected and none drawn, so at least one has to
  // be there.
  EXPECT_GT(separators, 0);
}

// Six tabs in a width of 160 make several rows. Each row has a black line near its bottom edge,
// and the one of the main tab's row lies a pixel higher than the others.
TEST_F(PainterTest, UltraFlatDrawsTheBlackRowLineOnlyUnderTheMainTabsRow) {
  TcxCustomTabControl* control = MakeTabs(6, 10, 10, 160, 120, 6);
  control->Properties()->SetMultiLine(true);
  control->Properties()->SetTabIndex(4);
  Process();
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  ASSERT_GT(viewInfo->RowCount(), 1);
  auto* painter = static_cast<TcxPCUltraFlatPainter*>(control->Painter());
  // TabViewInfo() takes a visible index, so the main tab is looked up by MainTabVisibleIndex() and
  // not by the tab index 4 set above.
  const int mainRow = viewInfo->TabViewInfo(viewInfo->MainTabVisibleIndex())->VisibleRow();
  for (int row = 0; row < viewInfo->RowCount(); ++row) {
    const TRect r = painter->GetTabsRowRect(row);
    const int x = r.right - 3;  // beyond the row's last tab
    const bool main = row == mainRow;
    EXPECT_EQ(painter->IsMainTabRow(row), main) << row;
    // For a row whose bottom is 40, pixel 39 has the face colour in both cases. The main tab's row
    // is black at 37 and face at 38; another row is black at 38 and face at 37.
    EXPECT_EQ(Pixel(control, x, r.bottom - 1), Sys(ui::clBtnFace)) << row;
    EXPECT_EQ(Pixel(control, x, r.bottom - 2), main ? Sys(ui::clBtnFace) : gdi::COLORREF(0)) << row;
    EXPECT_EQ(Pixel(control, x, r.bottom - 3), main ? gdi::COLORREF(0) : Sys(ui::clBtnFace)) << row;
  }
}

TEST_F(PainterTest, Office11FillsTheMiddleColourWithoutGradients) {
  // The colours are created before the control is painted and before the expected middle colour is
  // computed from them, and released after the last probe.
  core::CreateOffice11Colors();
  TcxCustomTabControl* control = MakeTabs(8, 10, 10, 300, 120, 3);
  // Clears both options before setting the wanted ones, so a result doesn't depend on the probe
  // before it. It then repaints and reads one pixel near the top and one near the bottom of the
  // tab row and of the page.
  auto probe = [&](bool gradient, bool clientArea) {
    TcxPCOptions options = control->Properties()->Options();
    options -= TcxPCOption::pcoGradient;
    options -= TcxPCOption::pcoGradientClientArea;
    if (gradient) options += TcxPCOption::pcoGradient;
    if (clientArea) options += TcxPCOption::pcoGradientClientArea;
    control->Properties()->SetOptions(options);
    control->Invalidate();
    Process();
    auto* painter = static_cast<TcxPCOffice11Painter*>(control->Painter());
    const TRect row = painter->GetTabsRowRect(0);
    const TRect client = painter->GetPageClientRect();
    struct {
      gdi::COLORREF rowTop, rowBottom, clientTop, clientBottom;
    } result{Pixel(control, row.right - 3, row.top + 1), Pixel(control, row.right - 3, row.bottom - 2),
             Pixel(control, client.left + 5, client.top + 1), Pixel(control, client.left + 5, client.bottom - 2)};
    return result;
  };
  // The two toolbar colours mixed half and half, the single fill expected wherever a gradient is
  // off.
  const gdi::COLORREF middle =
      ui::ColorToRGB(core::dxGetMiddleRGB(core::dxOffice11ToolbarsColor1, core::dxOffice11ToolbarsColor2, 50));
  auto flat = probe(false, false);
  EXPECT_EQ(flat.rowTop, middle);
  EXPECT_EQ(flat.rowBottom, middle);
  EXPECT_EQ(flat.clientTop, middle);
  EXPECT_EQ(flat.clientBottom, middle);
  // The row option alone must leave the page flat. Gradients are checked only for a difference
  // between top and bottom, so their exact end colours are free to change.
  auto rowsOnly = probe(true, false);
  EXPECT_NE(rowsOnly.rowTop, rowsOnly.rowBottom);
  EXPECT_EQ(rowsOnly.clientTop, middle);
  EXPECT_EQ(rowsOnly.clientBottom, middle);
  auto both = probe(true, true);
  EXPECT_NE(both.clientTop, both.clientBottom);
  core::ReleaseOffice11Colors();
}

TEST_F(PainterTest, OneNoteBlendsTheFirstPixelWithTheTabBehindIt) {
  TcxCustomTabControl* control = MakeTabs(10, 10, 10, 400, 100, 3);
  // Red sets tab 0 apart from the control's own colour, so the blend shows which of the two was
  // taken as the background.
  control->Properties()->Tabs()->Tabs(0)->SetColor(ui::clRed);
  control->Properties()->SetTabIndex(1);
  Process();
  control->Invalidate();
  Process();
  TcxTabViewInfo* tab1 = control->ViewInfo()->TabViewInfo(1);
  const TRect full = tab1->FullRect();
  const ui::TColor border = OneNoteStyleColors().MainTabBorderColor;
  // The main tab's first pixel, in its bottom left corner, lies over the neighbour. Its border
  // colour is mixed with tab 0's red at a weight of 25, where an unblended edge would show the
  // border colour alone.
  EXPECT_EQ(Pixel(control, full.left, full.bottom - 1),
            ui::ColorToRGB(core::dxGetMiddleRGB(border, ui::clRed, 25)));
  // The first tab has the control behind it.
  TcxTabViewInfo* tab0 = control->ViewInfo()->TabViewInfo(0);
  const TRect full0 = tab0->FullRect();
  // Tab 0 is not the main tab, so it uses the ordinary border colour, and with no tab before it
  // the mix takes the control's colour instead.
  EXPECT_EQ(Pixel(control, full0.left, full0.bottom - 1),
            ui::ColorToRGB(core::dxGetMiddleRGB(OneNoteStyleColors().TabBorderColor, control->Color(), 25)));
}

}  // namespace
}  // namespace lists::testing
