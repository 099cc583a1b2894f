// The editors' drawing helpers (arrows, button borders, band fills, glyphs,
// default button widths, text flags), the brush cache and the texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "lib/core/dxCore.h"
#include "lib/data/cxNavigator.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditViewInfo.h"
#include "platform/ui/colors.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;
using editorstest::Paper;
using editorstest::Rgb;
using lookandfeel::TcxArrowDirection;

namespace {

class EditDrawing : public EditorsTest {};
class EditBrushCache : public EditorsTest {};
class EditTexts : public EditorsTest {};

constexpr std::uint32_t kInk = 0x000000;

}  // namespace

// Arrow blocks: n x size by 2 x size - 1 (or the other way round), centred
// with halves rounded down, a pixel right and down when offset; each row
// (column) a size-wide step.
TEST_F(EditDrawing, ArrowsAreCentredStepBlocks) {
  struct Case {
    TcxArrowDirection direction;
    int size;
    bool doubled, offset;
    ui::TRect box;  // in a 20 x 20 rectangle at (0, 0)
    ui::TPoint tip; // a pixel only the tip row (column) has
  } const cases[] = {
      {TcxArrowDirection::adDown, 4, true, false, {6, 6, 13, 14}, {9, 13}},
      {TcxArrowDirection::adDown, 4, false, false, {6, 8, 13, 12}, {9, 11}},
      {TcxArrowDirection::adDown, 4, false, true, {7, 9, 14, 13}, {10, 12}},
      {TcxArrowDirection::adUp, 3, false, false, {7, 8, 12, 11}, {9, 8}},
      {TcxArrowDirection::adLeft, 3, false, false, {8, 7, 11, 12}, {8, 9}},
      {TcxArrowDirection::adRight, 3, true, false, {7, 7, 13, 12}, {12, 9}},
  };
  for (const Case& c : cases) {
    Paper p(20, 20);
    DrawArrow(p.c(), c.size, ui::TRect{0, 0, 20, 20}, c.direction, c.doubled, c.offset, ui::clBlack);
    EXPECT_EQ(p.Box(kInk), c.box) << int(c.direction) << " size " << c.size;
    EXPECT_EQ(p.At(c.tip.x, c.tip.y), kInk) << int(c.direction);
  }
  // The down arrow's rows shrink by one on each side.
  Paper p(20, 20);
  DrawArrow(p.c(), 4, ui::TRect{0, 0, 20, 20}, TcxArrowDirection::adDown, false, false, ui::clBlack);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(p.Box(kInk, ui::TRect{0, 8 + row, 20, 9 + row}), (ui::TRect{6 + row, 8 + row, 13 - row, 9 + row}))
        << row;
  }
}

TEST_F(EditDrawing, ArrowSizeFitsTheContent) {
  struct Case {
    ui::TSize content;
    TcxArrowDirection direction;
    ui::TSize size;
  } const cases[] = {
      {{10, 20}, TcxArrowDirection::adDown, {5, 3}}, {{10, 20}, TcxArrowDirection::adUp, {5, 3}},
      {{10, 20}, TcxArrowDirection::adLeft, {3, 5}}, {{20, 10}, TcxArrowDirection::adRight, {3, 5}},
      {{17, 17}, TcxArrowDirection::adDown, {9, 5}}, {{7, 30}, TcxArrowDirection::adDown, {3, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetArrowSize(c.content, c.direction), c.size) << c.content.cx << "x" << c.content.cy;
}

// Button borders: a line on each side asked for, the rectangle shrinking by
// one on each; band fills leave the inner rectangle alone.
TEST_F(EditDrawing, ButtonBordersAndBandFills) {
  Paper p(20, 20);
  ui::TRect r{2, 2, 12, 10};
  DrawButtonBorder(p.c(), r, {core::bLeft, core::bBottom}, ui::clBlack);
  EXPECT_EQ(r, (ui::TRect{3, 2, 12, 9}));
  EXPECT_EQ(p.Box(kInk), (ui::TRect{2, 2, 12, 10}));
  EXPECT_EQ(p.At(2, 2), kInk);
  EXPECT_EQ(p.At(11, 9), kInk);
  EXPECT_NE(p.At(11, 2), kInk);

  Paper f(20, 20);
  InternalFillRect(f.c(), ui::TRect{0, 0, 20, 20}, ui::TRect{5, 5, 15, 15}, GetSolidBrush(ui::clRed));
  EXPECT_EQ(f.At(0, 0), 0xFF0000u);
  EXPECT_EQ(f.At(19, 19), 0xFF0000u);
  EXPECT_EQ(f.At(10, 4), 0xFF0000u);
  EXPECT_EQ(f.Box(0xFFFFFF), (ui::TRect{5, 5, 15, 15}));
  InternalFillRect(f.c(), ui::TRect{0, 0, 20, 20}, ui::TRect{}, GetSolidBrush(ui::clBlue));
  EXPECT_EQ(f.Box(0x0000FF), (ui::TRect{0, 0, 20, 20}));
  EXPECT_EQ(f.Box(0xFF0000), ui::TRect{});

  Paper g(10, 10);
  ui::TRect frame{1, 1, 9, 9};
  DrawComplexFrameEx(g.c(), frame, ui::clBlack, ui::clRed);
  EXPECT_EQ(frame, (ui::TRect{2, 2, 8, 8}));
  EXPECT_EQ(g.At(1, 1), kInk);
  EXPECT_EQ(g.At(8, 8), 0xFF0000u);
  EXPECT_EQ(g.At(8, 1), 0xFF0000u);
  EXPECT_EQ(g.At(1, 8), kInk);
}

// The default width of a button by kind: its own width (not below the
// border), a glyph's, a caption's, else the scroll-bar height.
TEST_F(EditDrawing, DefaultButtonWidths) {
  Paper p(10, 10);
  p.c()->Font()->SetName(u"DejaVu Sans");
  p.c()->Font()->SetSize(8);
  const int scroll = win::GetSystemMetrics(win::SM_CYHSCROLL);
  ASSERT_GT(scroll, 0);
  ui::TBitmap glyph;
  glyph.SetSize(13, 9);
  const int okText = p.c()->TextWidth(u"OK");
  const int dotText = p.c()->TextWidth(u".");
  const int longText = p.c()->TextWidth(u"A longer caption");
  ASSERT_LT(4 + dotText + 3, scroll);
  struct Case {
    const char* what;
    TcxEditButtonKind kind;
    int width;
    bool withGlyph;
    const char16_t* caption;
    int expected;
  } const cases[] = {
      {"own width", TcxEditButtonKind::bkDown, 30, false, u"", 30},
      {"own width below the border", TcxEditButtonKind::bkDown, 2, false, u"", 4},
      {"glyph", TcxEditButtonKind::bkGlyph, 0, true, u"", 13 + 4},
      {"glyph kind without a picture", TcxEditButtonKind::bkGlyph, 0, false, u"", scroll},
      {"arrow", TcxEditButtonKind::bkDown, 0, false, u"", scroll},
      {"ellipsis", TcxEditButtonKind::bkEllipsis, 0, false, u"", scroll},
      {"short caption", TcxEditButtonKind::bkText, 0, false, u".", scroll},
      {"OK", TcxEditButtonKind::bkText, 0, false, u"OK", std::max(scroll, 4 + okText + 3)},
      {"long caption", TcxEditButtonKind::bkText, 0, false, u"A longer caption", 4 + longText + 3},
  };
  TcxCustomEditViewInfo owner;
  for (const Case& c : cases) {
    TcxEditButtonViewInfo b(&owner);
    b.Data.Kind = c.kind;
    b.Width = c.width;
    b.Glyph = c.withGlyph ? &glyph : nullptr;
    b.Data.VisibleCaption = c.caption;
    EXPECT_EQ(CalculateEditDefaultButtonWidth(p.c(), &b), c.expected) << c.what;
  }
}

TEST_F(EditDrawing, TextFlagsConvertBothWays) {
  struct Case {
    unsigned cx, dt;
  } const cases[] = {{1, 4}, {2, 2}, {0x10, 0x20}, {0x20, 0x10}, {0x200, 0x40}, {0x100, 0x400}};
  unsigned allCx = 0, allDt = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(cxTextOutFlagsToDrawTextFlags(c.cx), c.dt) << c.cx;
    EXPECT_EQ(DrawTextFlagsTocxTextOutFlags(c.dt), c.cx) << c.dt;
    allCx |= c.cx;
    allDt |= c.dt;
  }
  EXPECT_EQ(cxTextOutFlagsToDrawTextFlags(allCx), allDt);
  EXPECT_EQ(DrawTextFlagsTocxTextOutFlags(1 | 8), 0u);  // centre and bottom have no counterpart
}

// A glyph drawn enabled leaves its key colour showing what was under it;
// drawn disabled it is a different (greyed) picture.
TEST_F(EditDrawing, GlyphsKeepTheirTransparentColour) {
  ui::TBitmap glyph;
  glyph.SetPixelFormat(ui::pf32bit);
  glyph.SetSize(6, 6);
  glyph.Canvas()->Brush()->SetColor(ui::clFuchsia);
  glyph.Canvas()->FillRect(ui::TRect{0, 0, 6, 6});
  glyph.Canvas()->Brush()->SetColor(ui::clNavy);
  glyph.Canvas()->FillRect(ui::TRect{1, 1, 5, 5});
  Paper p(20, 20);
  p.c()->FillRect(ui::TRect{0, 0, 20, 20}, ui::clYellow);
  DrawGlyph(p.c(), 4, 4, &glyph, true);
  EXPECT_EQ(p.At(4, 4), 0xFFFF00u);
  EXPECT_EQ(p.At(6, 6), 0x000080u);
  Paper q(20, 20);
  DrawGlyph(q.c(), 4, 4, &glyph, true, ui::clLime);
  EXPECT_EQ(q.At(4, 4), 0x00FF00u);
  Paper d(20, 20);
  DrawGlyph(d.c(), 4, 4, &glyph, false, ui::clWhite);
  EXPECT_NE(d.At(6, 6), 0x000080u);
  EXPECT_EQ(d.At(4, 4), 0xFFFFFFu);
}

// The cache holds 128 colours sorted as signed values; a hit counts; the
// 129th colour evicts the first unused entry, else the first least used;
// system colours never enter it.
TEST_F(EditBrushCache, EvictsTheFirstLeastUsedColour) {
  TcxSolidBrushCache cache(128);
  auto colour = [](int i) { return ui::TColor(0x00010000 * (i % 200) + i); };
  for (int i = 0; i < 128; ++i) cache.GetBrush(colour(i));
  ASSERT_EQ(cache.Depth(), 128);
  for (int i = 1; i < cache.Depth(); ++i) EXPECT_LT(int(cache.Colors(i - 1)), int(cache.Colors(i)));
  // Every colour used once more except colours 5 and 9.
  for (int i = 0; i < 128; ++i)
    if (i != 5 && i != 9) cache.GetBrush(colour(i));
  const gdi::HBRUSH hit = cache.GetBrush(colour(3));
  EXPECT_EQ(cache.GetBrush(colour(3)), hit);
  cache.GetBrush(ui::TColor(0x00FFFFFF));
  EXPECT_EQ(cache.Depth(), 128);
  auto contains = [&](ui::TColor c) {
    for (int i = 0; i < cache.Depth(); ++i)
      if (cache.Colors(i) == c) return true;
    return false;
  };
  EXPECT_FALSE(contains(colour(5)));  // the first unused one
  EXPECT_TRUE(contains(colour(9)));
  EXPECT_TRUE(contains(ui::TColor(0x00FFFFFF)));
  // Now 9 and the newcomer are unused: the earlier in the sorted order goes.
  cache.GetBrush(ui::TColor(0x00FFFFFE));
  EXPECT_FALSE(contains(colour(9)));
  // Every entry used: the least used one goes, the first of equals.
  for (int i = 0; i < cache.Depth(); ++i) cache.GetBrush(cache.Colors(i));
  for (int i = 0; i < cache.Depth(); ++i)
    if (cache.Colors(i) != colour(0)) cache.GetBrush(cache.Colors(i));
  cache.GetBrush(ui::TColor(0x00FFFFFD));
  EXPECT_FALSE(contains(colour(0)));
  // System colours come from the system's brushes and are not cached.
  const int depth = cache.Depth();
  EXPECT_EQ(cache.GetBrush(ui::clBtnFace), gdi::GetSysColorBrush(15));
  EXPECT_EQ(cache.GetBrush(ui::TColor(0xFF00001E)), gdi::GetSysColorBrush(30));
  EXPECT_EQ(cache.Depth(), depth);
  cache.Clear();
  EXPECT_EQ(cache.Depth(), 0);
  // Colours with the sign bit set order before the others.
  cache.GetBrush(ui::TColor(0x00000001));
  cache.GetBrush(ui::TColor(0x80000000));
  EXPECT_EQ(cache.Colors(0), ui::TColor(0x80000000));
}

// The texts: 155 names in one group, the navigator's the data library's
// own texts.
TEST_F(EditTexts, OneGroupOfAllTheEditorsTexts) {
  core::TdxResourceStringsRepository* repository = core::dxResourceStringsRepository();
  const int index = repository->GetProductIndexByName(kEditorsProductName);
  ASSERT_GE(index, 0);
  core::TdxProductResourceStrings* product = repository->Products(index);
  EXPECT_EQ(product->ResStringsCount(), 155);
  struct Case {
    const char16_t* name;
    const char16_t* text;
  } const cases[] = {
      {u"cxSEditValidateErrorText", u"Invalid input value. Use escape key to abandon changes"},
      {u"cxSBlobButtonOK", u"&OK"},
      {u"scxSEditRepositoryTextItem", u"TextEdit|Represents a single line text editor"},
      {u"scxRegExprIncorrectSpace", u"The space character is not allowed after '\\'"},
      {u"sdxBreadcrumbEditInvalidPath", u"Cannot find \"%s\". Check the spelling and try again."},
      {u"sdxSparklineNoData", u"<No data>"},
      {u"scxRegExprTooComplex", u"The expression is too complex"},
      {u"cxNavigatorHint_First", u"First record"},
  };
  for (const Case& c : cases) {
    core::TcxResourceStringID id = product->FindResString(c.name);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(core::cxGetResourceString(id), c.text);
  }
  EXPECT_EQ(product->FindResString(u"cxNavigatorHint_Filter"), &data::cxNavigatorHint_Filter);
  EXPECT_EQ(product->FindResString(u"cxNavigator_DeleteRecordQuestion"), &data::cxNavigator_DeleteRecordQuestion);
  cxEditConstsUnitStop();
  EXPECT_LT(repository->GetProductIndexByName(kEditorsProductName), 0);
  cxEditConstsUnitStart();
}

// The editor unit's small routines.
TEST_F(EditDrawing, SmallRoutines) {
  using K = lookandfeel::TcxLookAndFeelKind;
  auto properties = std::unique_ptr<TcxCustomEditProperties>(rtl::Create<TcxCustomEditProperties>(nullptr));
  EXPECT_EQ(GetEditPopupWindowControlsLookAndFeelKind(true, K::lfUltraFlat, properties.get()), K::lfUltraFlat);
  EXPECT_EQ(GetEditPopupWindowControlsLookAndFeelKind(false, K::lfUltraFlat, properties.get()), K::lfStandard);
  properties->Buttons()->Add();
  struct Case {
    TcxEditButtonStyle style;
    K kind;
  } const kinds[] = {{TcxEditButtonStyle::btsDefault, K::lfStandard}, {TcxEditButtonStyle::bts3D, K::lfStandard},
                     {TcxEditButtonStyle::btsFlat, K::lfFlat},        {TcxEditButtonStyle::btsSimple, K::lfFlat},
                     {TcxEditButtonStyle::btsHotFlat, K::lfFlat},     {TcxEditButtonStyle::btsUltraFlat, K::lfUltraFlat},
                     {TcxEditButtonStyle::btsOffice11, K::lfOffice11}};
  for (const Case& c : kinds)
    EXPECT_EQ(GetEditPopupWindowControlsLookAndFeelKind(false, K::lfFlat, properties.get(), c.style), c.kind)
        << int(c.style);

  Paper p(4, 4);
  const int offsets[] = {0, 4, 2, 2, 2, 2, 2};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(GetEditButtonsContentVerticalOffset(p.c(), TcxEditButtonStyle(i), false), offsets[i]) << i;
  EXPECT_EQ(GetNativeInnerTextEditContentHeightCorrection(properties.get(), true), 1);
  EXPECT_EQ(GetNativeInnerTextEditContentHeightCorrection(properties.get(), false), 0);

  for (rtl::Char c : {u'\0', u'\t', u'\n', u'\f', u'\r', u' '}) EXPECT_TRUE(IsSpaceChar(c)) << int(c);
  for (rtl::Char c : {u'a', u'\v', u'0', u'\u00a0'}) EXPECT_FALSE(IsSpaceChar(c)) << int(c);
  EXPECT_TRUE(cxIsDigitChar(u'7'));
  EXPECT_FALSE(cxIsDigitChar(u'x'));
  EXPECT_EQ(ButtonToShift(ui::TMouseButton::mbMiddle), ui::TShiftState{ui::ssMiddle});
  EXPECT_EQ(cxButtonToShift(lookandfeel::TcxMouseButton::cxmbNone), ui::TShiftState{});
  EXPECT_EQ(cxButtonToShift(lookandfeel::TcxMouseButton::cxmbRight), ui::TShiftState{ui::ssRight});
  ui::TSize size{5, 20};
  CheckSize(size, ui::TSize{10, 10});
  EXPECT_EQ(size, (ui::TSize{10, 20}));
  EXPECT_TRUE(InternalVarEqualsExact(Variant(3), Variant(3)));
  EXPECT_FALSE(InternalVarEqualsExact(Variant(3), Variant(3.0)));
  EXPECT_FALSE(EmulateStandardControlDrawing());

  rtl::TComponent owner(nullptr);
  auto owned = std::unique_ptr<TcxCustomEditProperties>(rtl::Create<TcxCustomEditProperties>(&owner));
  EXPECT_EQ(GetOwnerComponent(owned->Alignment()), &owner);
  EXPECT_EQ(GetOwnerComponent(properties->Alignment()), nullptr);

  Paper line(10, 10);
  InternalPolyLine(line.c(), {{1, 1}, {6, 1}, {6, 7}}, ui::clBlack, true);
  EXPECT_EQ(line.Box(kInk), (ui::TRect{1, 1, 7, 8}));
  EXPECT_EQ(line.At(6, 7), kInk);
  EXPECT_NE(line.At(2, 4), kInk);
}
