// Window-less text: draw flags and offsets, auto-height wrapping, content
// sizes for auto height and best fit, selection colours, painting with the
// selection and end ellipsis, and the hint for cut text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/cxTextOut.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/editors/cxPlainTextPaint.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/gdi/gdi.h"
#include "tests/editors/editors_fixture.h"
#include "tests/support/golden.h"

using namespace editors;
using editorstest::EditorsTest;
using editorstest::Paper;

namespace {

class TextEditView : public EditorsTest {};

// A list kind, for the offsets of a text that is not edited in place.
class TextViewFixedListProperties : public TcxTextEditProperties {
  RTL_CLASS(TextViewFixedListProperties, TcxTextEditProperties)

 public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxEditEditingStyle GetEditingStyle() override { return TcxEditEditingStyle::esFixedList; }

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TextViewFixedListProperties(AOwner);
  }
};

struct TextCell {
  std::unique_ptr<TcxCustomTextEditProperties> properties;
  TcxEditStyle style{nullptr, false};
  std::unique_ptr<TcxCustomTextEditViewInfo> viewInfo;
  std::unique_ptr<TcxCustomTextEditViewData> data;
  Paper paper{240, 80};

  explicit TextCell(TcxCustomTextEditProperties* AProperties = rtl::Create<TcxTextEditProperties>(nullptr))
      : properties(AProperties) {
    style.LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    style.LookAndFeel()->SetNativeStyle(false);
    viewInfo.reset(static_cast<TcxCustomTextEditViewInfo*>(properties->CreateViewInfo()));
  }
  TcxCustomTextEditViewData* Make(bool AInplace) {
    data.reset(static_cast<TcxCustomTextEditViewData*>(properties->CreateViewData(&style, AInplace)));
    return data.get();
  }
  // The host's order: the value's text, then the layout.
  void Calculate(const Variant& AValue, ui::TRect ABounds) {
    data->EditValueToDrawValue(AValue, viewInfo.get());
    data->Calculate(paper.c(), ABounds, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {},
                    viewInfo.get(), false);
  }
  int TextHeight() { return core::cxTextHeight(style.GetVisibleFont()); }
};

}  // namespace

TEST_F(TextEditView, DrawFlagsFollowTheAlignment) {
  TextCell cell;
  auto* data = cell.Make(true);
  const struct {
    TAlignment horz;
    TcxEditVertAlignment vert;
    unsigned flags;
  } cases[] = {
      {TAlignment::taLeftJustify, TcxEditVertAlignment::taTopJustify, core::CXTO_LEFT | core::CXTO_TOP},
      {TAlignment::taRightJustify, TcxEditVertAlignment::taBottomJustify, core::CXTO_RIGHT | core::CXTO_BOTTOM},
      {TAlignment::taCenter, TcxEditVertAlignment::taVCenter,
       core::CXTO_CENTER_HORIZONTALLY | core::CXTO_CENTER_VERTICALLY},
  };
  for (const auto& c : cases) {
    data->HorzAlignment = c.horz;
    data->VertAlignment = c.vert;
    EXPECT_EQ(data->GetDrawTextFlags(),
              c.flags | core::CXTO_PREVENT_LEFT_EXCEED | core::CXTO_PREVENT_TOP_EXCEED | core::CXTO_SINGLELINE);
  }
}

// A fixed-list editor out of place draws its text a pixel further in.
TEST_F(TextEditView, FixedListOutOfPlaceIsOnePixelIn) {
  TextCell list(rtl::Create<TextViewFixedListProperties>(nullptr));
  auto* data = list.Make(false);
  data->EditContentParams.Offsets = ui::TRect{2, 3, 4, 5};
  EXPECT_EQ(data->GetDrawTextOffset(), (ui::TRect{3, 4, 4, 4}));
  data->HorzAlignment = TAlignment::taRightJustify;
  EXPECT_EQ(data->GetDrawTextOffset(), (ui::TRect{2, 4, 5, 4}));
  TextCell plain;
  auto* plainData = plain.Make(false);
  plainData->EditContentParams.Offsets = ui::TRect{2, 3, 4, 5};
  EXPECT_EQ(plainData->GetDrawTextOffset(), (ui::TRect{2, 3, 4, 5}));
  auto* inplace = list.Make(true);
  inplace->EditContentParams.Offsets = ui::TRect{2, 3, 4, 5};
  EXPECT_EQ(inplace->GetDrawTextOffset(), (ui::TRect{2, 3, 4, 5}));
}

// Auto height: a long text in a narrow cell wraps; overflowing rows start
// at the top even when the cell centres vertically.
TEST_F(TextEditView, AutoHeightWrapsAndTopAlignsOverflow) {
  TextCell cell;
  const String text = u"one two three four five six seven eight nine ten";
  const int h = cell.TextHeight();
  const struct {
    const char* what;
    int height;
    bool autoHeight;
    bool wrapped, centred;
  } cases[] = {
      {"no auto height", h + 2, false, false, true},
      {"overflowing", h + 2, true, true, false},
      {"tall enough", 12 * h, true, true, true},
  };
  for (const auto& c : cases) {
    auto* data = cell.Make(true);
    data->VertAlignment = TcxEditVertAlignment::taVCenter;
    data->PaintOptions = c.autoHeight ? TcxEditPaintOptions{TcxEditPaintOption::epoAutoHeight} : TcxEditPaintOptions{};
    cell.Calculate(Variant(text), ui::TRect{0, 0, 60, c.height});
    const unsigned flags = cell.viewInfo->DrawTextFlags;
    EXPECT_EQ((flags & core::CXTO_WORDBREAK) != 0, c.wrapped) << c.what;
    EXPECT_EQ((flags & core::CXTO_SINGLELINE) != 0, !c.wrapped) << c.what;
    EXPECT_EQ((flags & core::CXTO_CENTER_VERTICALLY) != 0, c.centred) << c.what;
  }
  auto* data = cell.Make(true);
  data->PaintOptions = {TcxEditPaintOption::epoShowEndEllipsis};
  cell.Calculate(Variant(text), ui::TRect{0, 0, 60, h});
  EXPECT_TRUE(cell.viewInfo->DrawTextFlags & core::CXTO_END_ELLIPSIS);
}

TEST_F(TextEditView, ContentSizeForAutoHeightAndBestFit) {
  TextCell cell;
  auto* data = cell.Make(true);
  const int h = cell.TextHeight();
  const TSize correction = data->GetEditContentSizeCorrection();
  core::TcxCanvas* canvas = cell.paper.c();
  canvas->SetFont(cell.style.GetVisibleFont());
  const int helloWidth = canvas->TextWidth(u"Hello");
  const TcxEditSizeProperties bestFit{-1, 0, -1};
  TSize size = data->GetEditContentSize(canvas, Variant(u""), bestFit);
  EXPECT_EQ(size.cx, correction.cx) << "an empty text has no width";
  EXPECT_EQ(size.cy, h + correction.cy);
  size = data->GetEditContentSize(canvas, Variant(u"Hello"), bestFit);
  EXPECT_EQ(size.cx, helloWidth + correction.cx);
  EXPECT_EQ(size.cy, h + correction.cy);
  // Auto height in a narrow width: the rows the words need.
  const TcxEditSizeProperties narrow{-1, 0, 50};
  size = data->GetEditContentSize(canvas, Variant(u"aaaa bbbb cccc dddd"), narrow);
  EXPECT_EQ(size.cx, 50 + correction.cx);
  EXPECT_GE(size.cy, 2 * h + correction.cy);
  EXPECT_EQ((size.cy - correction.cy) % h, 0);
  const TcxEditSizeProperties twoLines{-1, 2, 50};
  size = data->GetEditContentSize(canvas, Variant(u"aaaa bbbb cccc dddd eeee ffff"), twoLines);
  EXPECT_EQ(size.cy, 2 * h + correction.cy) << "limited to the size properties' line count";
  // Zero height is allowed only for an empty text where asked.
  data->PaintOptions = {TcxEditPaintOption::epoAllowZeroHeight};
  size = data->GetEditContentSize(canvas, Variant(u""), narrow);
  EXPECT_EQ(size.cy, 0);
  // The exported measurer with a line count.
  size = GetTextEditContentSize(canvas, data, u"x", data->GetDrawTextFlags(), narrow, 3, false);
  EXPECT_EQ(size, (TSize{50, 3 * h + correction.cy}));
}

TEST_F(TextEditView, SelectionColours) {
  const struct {
    const char* what;
    TColor styleColour, selBackground, selText;
    TColor background, text;
  } cases[] = {
      {"defaults", ui::clWindow, ui::clDefault, ui::clDefault, ui::clHighlight, ui::clHighlightText},
      {"style in highlight", ui::clHighlight, ui::clDefault, ui::clDefault, 0, 0xFFFFFF},
      {"text only", ui::clWindow, ui::clDefault, 0x0000FF, core::dxInvertColor(0x0000FF), 0x0000FF},
      {"background only", ui::clWindow, 0x00FF00, ui::clDefault, 0x00FF00, core::dxInvertColor(0x00FF00)},
      {"both", ui::clWindow, 0x00FF00, 0x112233, 0x00FF00, 0x112233},
  };
  for (const auto& c : cases) {
    TextCell cell;
    cell.style.SetColor(c.styleColour);
    auto* data = cell.Make(true);
    data->SelStart = 1;
    data->SelLength = 2;
    data->SelBackgroundColor = c.selBackground;
    data->SelTextColor = c.selText;
    cell.Calculate(Variant(u"abcdef"), ui::TRect{0, 0, 100, 20});
    EXPECT_EQ(cell.viewInfo->SelBackgroundColor, c.background) << c.what;
    EXPECT_EQ(cell.viewInfo->SelTextColor, c.text) << c.what;
    EXPECT_EQ(cell.viewInfo->SelStart, 1);
    EXPECT_EQ(cell.viewInfo->SelLength, 2);
  }
}

// Painting: the text inside the text rectangle, the selection bar behind
// the selected letters only, none for a selection beyond the text; the
// password mask; a cut text ends with an ellipsis.
TEST_F(TextEditView, PaintsTextSelectionAndEllipsis) {
  const struct {
    const char* what;
    const char16_t* text;
    int selStart, selLength;
    bool selectionShown;
  } cases[] = {
      {"selected", u"Hello world", 0, 5, true},
      {"selection beyond the text", u"Hello", 9, 3, false},
      {"no selection", u"Hello", 0, 0, false},
  };
  for (const auto& c : cases) {
    TextCell cell;
    auto* data = cell.Make(true);
    data->SelStart = c.selStart;
    data->SelLength = c.selLength;
    data->SelBackgroundColor = 0x0000FF;  // pure red, 0x00BBGGRR
    data->SelTextColor = 0xFFFFFF;
    cell.Calculate(Variant(c.text), ui::TRect{10, 10, 200, 40});
    cell.viewInfo->Paint(cell.paper.c());
    const ui::TRect red = cell.paper.Box(0xFF0000);
    EXPECT_EQ(red.right > red.left, c.selectionShown) << c.what;
    EXPECT_FALSE(cell.paper.DarkBox(ui::TRect{10, 10, 200, 40}) == ui::TRect{}) << c.what << ": no text";
  }
  // A cut text with an ellipsis draws within its rectangle.
  TextCell cut;
  auto* data = cut.Make(true);
  data->PaintOptions = {TcxEditPaintOption::epoShowEndEllipsis};
  cut.Calculate(Variant(u"A rather long text that cannot fit"), ui::TRect{10, 10, 70, 30});
  cut.viewInfo->Paint(cut.paper.c());
  const ui::TRect ink = cut.paper.DarkBox(ui::TRect{0, 0, 240, 80});
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 70);
  EXPECT_TRUE(cut.viewInfo->TextOutData.ForceEndEllipsis || cut.viewInfo->TextOutData.RowCount == 1);
  // Offset moves the prepared rows with the rest.
  const int originX = core::cxGetTextRow(cut.viewInfo->TextOutData.TextRows, 0).TextOriginX;
  const int textLeft = cut.viewInfo->TextRect.left;
  cut.viewInfo->Offset(5, 0);
  EXPECT_EQ(core::cxGetTextRow(cut.viewInfo->TextOutData.TextRows, 0).TextOriginX, originX + 5);
  EXPECT_EQ(cut.viewInfo->TextRect.left, textLeft + 5);
}

TEST_F(TextEditView, HintOnlyOverCutText) {
  const struct {
    const char* what;
    const char16_t* text;
    ui::TPoint mouse;
    bool hint;
  } cases[] = {
      {"cut, over the text", u"A rather long text that cannot fit", {20, 15}, true},
      {"cut, outside", u"A rather long text that cannot fit", {150, 15}, false},
      {"fits", u"Hi", {20, 15}, false},
  };
  for (const auto& c : cases) {
    TextCell cell;
    cell.Make(true);
    cell.Calculate(Variant(c.text), ui::TRect{10, 10, 70, 30});
    String text;
    bool multiLine = true;
    ui::TRect r;
    EXPECT_EQ(cell.viewInfo->NeedShowHint(cell.paper.c(), c.mouse, ui::TRect{}, text, multiLine, r), c.hint)
        << c.what;
    if (c.hint) {
      EXPECT_EQ(rtl::StringToUtf8(text), rtl::StringToUtf8(c.text));
      EXPECT_FALSE(multiLine);
      EXPECT_EQ(r, cell.viewInfo->TextRect);
    }
  }
}

// One sheet of window-less text cells as a grid paints them: plain, cut
// with an end ellipsis, word-wrapped in auto height, selected, right
// aligned, a password. Besides the picture, the laid-out rows carry the
// texts a picture could hide.
TEST_F(TextEditView, GoldenTextCells) {
  Paper page(300, 150);
  const struct {
    const char* what;
    const char16_t* text;
    ui::TRect bounds;
    TAlignment horz;
    bool autoHeight, ellipsis, password;
    int selStart, selLength;
    std::vector<std::string> rows;
  } cases[] = {
      {"plain", u"Diesel S10", {6, 6, 146, 26}, TAlignment::taLeftJustify, false, false, false, 0, 0, {"Diesel S10"}},
      {"end ellipsis", u"Gasoline additive premium", {154, 6, 244, 26}, TAlignment::taLeftJustify, false, true, false,
       0, 0, {"Gasoline additive premium"}},
      {"auto height", u"Ethanol hydrated for fleet", {6, 34, 86, 94}, TAlignment::taLeftJustify, true, false, false,
       0, 0, {"Ethanol ", "hydrated for ", "fleet"}},
      {"selected", u"Tank 04", {94, 34, 194, 54}, TAlignment::taLeftJustify, false, false, false, 5, 2, {"Tank 04"}},
      {"right aligned", u"1,234.50", {94, 62, 194, 82}, TAlignment::taRightJustify, false, false, false, 0, 0,
       {"1,234.50"}},
      {"password", u"secret", {202, 34, 294, 54}, TAlignment::taLeftJustify, false, false, true, 0, 0, {"******"}},
  };
  for (const auto& c : cases) {
    TextCell cell;
    cell.style.GetFont()->SetName(u"DejaVu Sans");
    cell.style.GetFont()->SetSize(8);
    cell.style.SetColor(ui::clWindow);
    if (c.password) cell.properties->SetEchoMode(TcxEditEchoMode::eemPassword);
    auto* data = cell.Make(true);
    data->HorzAlignment = c.horz;
    TcxEditPaintOptions options;
    if (c.autoHeight) options.Include(TcxEditPaintOption::epoAutoHeight);
    if (c.ellipsis) options.Include(TcxEditPaintOption::epoShowEndEllipsis);
    data->PaintOptions = options;
    data->SelStart = c.selStart;
    data->SelLength = c.selLength;
    data->EditValueToDrawValue(Variant(c.text), cell.viewInfo.get());
    data->Calculate(page.c(), c.bounds, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {},
                    cell.viewInfo.get(), false);
    cell.viewInfo->Paint(page.c());
    const TcxTextOutData& out = cell.viewInfo->TextOutData;
    ASSERT_EQ(out.RowCount, int(c.rows.size())) << c.what;
    for (int i = 0; i < out.RowCount; ++i) {
      const core::TcxTextRow& row = core::cxGetTextRow(out.TextRows, i);
      EXPECT_EQ(rtl::StringToUtf8(String(row.Text, size_t(row.TextLength))), c.rows[size_t(i)]) << c.what;
    }
    const ui::TRect ink = page.DarkBox(c.bounds);
    EXPECT_FALSE(ink == ui::TRect{}) << c.what;
    if (c.horz == TAlignment::taRightJustify) {
      EXPECT_GE(ink.right, c.bounds.right - 4) << c.what;
    } else {
      EXPECT_LE(ink.left, c.bounds.left + 4) << c.what;
    }
  }
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors", "text_cells");
}

// Painting a cell leaves the canvas clip as the host set it: a grid paints
// every cell of a frame on one canvas, so a clip left narrowed by one cell
// (its buttons cut out, a handler's own clip) would cut the next ones.
TEST_F(TextEditView, PaintingLeavesTheHostsClip) {
  enum Extra { kPlain, kButton, kHandlerClips };
  const struct {
    const char* what;
    Extra extra;
  } cases[] = {{"plain text", kPlain}, {"with a button", kButton}, {"a handler narrowing the clip", kHandlerClips}};
  for (const auto& c : cases) {
    TextCell cell;
    if (c.extra == kButton) cell.properties->Buttons()->Add();
    cell.Make(true);
    cell.Calculate(Variant(u"Placa"), ui::TRect{10, 10, 200, 40});
    if (c.extra == kHandlerClips)
      cell.viewInfo->SetOnDrawBackground(TcxEditDrawBackgroundEvent::fromClosure(
          this, [](TcxCustomEditViewInfo*, core::TcxCanvas* ACanvas, bool& AHandled) {
            ACanvas->IntersectClipRect(ui::TRect{20, 20, 30, 30});
            AHandled = true;
          }));
    const ui::TRect hostClip{5, 5, 220, 60};
    cell.paper.c()->IntersectClipRect(hostClip);
    cell.viewInfo->Paint(cell.paper.c());
    // What the host paints next reaches its whole clip, and no further.
    cell.paper.c()->FillRect(ui::TRect{0, 0, 240, 80}, ui::TColor(0x0000FF));
    EXPECT_EQ(cell.paper.Box(0xFF0000), hostClip) << c.what;
  }
}

// An editor's text goes out in the canvas font's colour whatever the DC
// held, and the DC's own font, text colour and background mode are there
// again after it:
// whether it already held the canvas's tools or was given others straight,
// with and without a selection (whose letters, without a colour of their
// own, take the text's colour).
TEST_F(TextEditView, TextTakesTheCanvasFontAndLeavesTheDCsStateAsItWas) {
  constexpr std::uint32_t kGreen = 0x00C000;      // 0x00RRGGBB, the same value as a COLORREF
  constexpr gdi::COLORREF kOther = 0x00563412;    // shown as 0x123456
  constexpr gdi::COLORREF kSelected = 0x000000FF;  // red behind the selection
  const struct {
    const char* what;
    bool otherTools;  // another font and text colour selected straight into the DC
    int bkMode;       // the DC's background mode before (0: as the canvas left it)
    bool selection;
  } cases[] = {
      {"the canvas's own tools", false, 0, false},
      {"the canvas's own tools, a selection", false, 0, true},
      {"other tools, opaque", true, gdi::OPAQUE, false},
      {"other tools, transparent", true, gdi::TRANSPARENT, false},
      {"other tools, a selection", true, gdi::OPAQUE, true},
  };
  for (const auto& c : cases) {
    TextCell cell;
    auto* data = cell.Make(true);
    if (c.selection) {
      data->SelStart = 0;
      data->SelLength = 5;
      data->SelBackgroundColor = kSelected;
      data->SelTextColor = ui::clDefault;
    }
    cell.Calculate(Variant(u"HHHH llll"), ui::TRect{10, 10, 200, 40});
    cell.viewInfo->TextColor = TColor(kGreen);
    if (c.selection) cell.viewInfo->SelTextColor = ui::clDefault;
    core::TcxCanvas* canvas = cell.paper.c();
    canvas->SetFont(cell.viewInfo->Font);
    canvas->Font()->SetColor(TColor(kGreen));
    const gdi::HDC dc = canvas->Handle();
    gdi::LOGFONTW lf{};
    lf.lfHeight = -20;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Courier New", 12);
    const gdi::HFONT other = gdi::CreateFontIndirectW(&lf);
    if (c.otherTools) {
      gdi::SelectObject(dc, other);
      gdi::SetTextColor(dc, kOther);
    }
    if (c.bkMode) gdi::SetBkMode(dc, c.bkMode);
    const gdi::HGDIOBJ fontBefore = gdi::GetCurrentObject(dc, gdi::OBJ_FONT);
    const gdi::COLORREF colourBefore = gdi::GetTextColor(dc);
    const int modeBefore = gdi::GetBkMode(dc);

    TcxCustomTextEditViewInfo* v = cell.viewInfo.get();
    InternalTextOut(canvas, v, v->Text, v->TextRect, v->DrawTextFlags, v->SelStart, v->SelLength,
                    v->SelBackgroundColor, v->SelTextColor, v->MaxLineCount);

    EXPECT_EQ(gdi::GetCurrentObject(dc, gdi::OBJ_FONT), fontBefore) << c.what;
    EXPECT_EQ(gdi::GetTextColor(dc), colourBefore) << c.what;
    EXPECT_EQ(gdi::GetBkMode(dc), modeBefore) << c.what;
    const ui::TRect all{0, 0, cell.paper.Width(), cell.paper.Height()};
    EXPECT_EQ(cell.paper.Box(0x563412, all), ui::TRect{}) << c.what << ": ink in the DC's colour";
    const ui::TRect selection = cell.paper.Box(0xFF0000, all);
    EXPECT_EQ(selection.right > selection.left, c.selection) << c.what;
    // Full-coverage stems of the letters show the text colour, inside the
    // selection too when there is one.
    EXPECT_NE(cell.paper.Box(kGreen, all), ui::TRect{}) << c.what << ": no ink in the font's colour";
    if (c.selection) EXPECT_NE(cell.paper.Box(kGreen, selection), ui::TRect{}) << c.what << ": selected letters";
    gdi::SelectObject(dc, canvas->Font()->Handle());
    gdi::DeleteObject(other);
  }
}

// A first text, and a second one whose font and colour AChange turns from
// the first's, drawn after it (second) or on a canvas of its own (alone).
struct TwoTexts {
  TextCell first, second, alone;
  ui::TFont firstFont, secondFont;
  TwoTexts(void (*AChange)(ui::TFont&, TColor&), const ui::TRect& AFirstBounds, const ui::TRect& ASecondBounds) {
    TColor secondColour = ui::clWindowText;
    firstFont.Assign(first.style.GetVisibleFont());
    secondFont.Assign(first.style.GetVisibleFont());
    AChange(secondFont, secondColour);
    first.Make(true);
    first.Calculate(Variant(u"Posto Central 1"), AFirstBounds);
    first.viewInfo->Font = &firstFont;
    first.viewInfo->TextColor = ui::clWindowText;
    for (TextCell* cell : {&second, &alone}) {
      cell->Make(true);
      cell->Calculate(Variant(u"Diesel S10 4,25"), ASecondBounds);
      cell->viewInfo->Font = &secondFont;
      cell->viewInfo->TextColor = secondColour;
    }
  }
};

// Texts drawn one after another on one canvas: the second shows exactly as
// it does alone on a fresh canvas, whether its font and colour are the
// first's or differ from them in one thing.
TEST_F(TextEditView, ATextAfterAnotherShowsAsItDoesAlone) {
  const struct {
    const char* what;
    void (*change)(ui::TFont&, TColor&);
  } cases[] = {
      {"the same font and colour", [](ui::TFont&, TColor&) {}},
      {"another colour", [](ui::TFont&, TColor& AColor) { AColor = TColor(0x0000C0); }},
      {"the font's own colour differs", [](ui::TFont& F, TColor&) { F.SetColor(TColor(0x00C000)); }},
      {"bold", [](ui::TFont& F, TColor&) { F.SetStyle({ui::fsBold}); }},
      {"italic", [](ui::TFont& F, TColor&) { F.SetStyle({ui::fsItalic}); }},
      {"taller", [](ui::TFont& F, TColor&) { F.SetHeight(F.Height() - 4); }},
      {"another face", [](ui::TFont& F, TColor&) { F.SetName(u"Courier New"); }},
      {"turned", [](ui::TFont& F, TColor&) { F.SetOrientation(900); }},
      {"another quality", [](ui::TFont& F, TColor&) { F.SetQuality(ui::TFontQuality::fqNonAntialiased); }},
  };
  const ui::TRect firstBounds{10, 5, 230, 35}, secondBounds{10, 40, 230, 75};
  for (const auto& c : cases) {
    TwoTexts texts(c.change, firstBounds, secondBounds);
    TextCell &first = texts.first, &second = texts.second, &alone = texts.alone;
    first.viewInfo->DrawText(first.paper.c());
    second.viewInfo->DrawText(first.paper.c());
    alone.viewInfo->DrawText(alone.paper.c());
    int differing = 0;
    for (int y = secondBounds.top; y < secondBounds.bottom; ++y)
      for (int x = secondBounds.left; x < secondBounds.right; ++x)
        if (first.paper.At(x, y) != alone.paper.At(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << c.what;
    EXPECT_NE(alone.paper.DarkBox(secondBounds), ui::TRect{}) << c.what << ": nothing drawn";
  }
}

// A cell whose ground its row filled and that holds nothing but its text is
// painted through its text alone; any other state goes through Paint. Both
// ways give the same picture.
TEST_F(TextEditView, AFilledPlainCellPaintsItsTextAloneAsPaintWould) {
  const struct {
    const char* what;
    bool inplace;
    bool filled;
    void (*change)(TcxCustomTextEditViewInfo*);
    bool alone;
  } cases[] = {
      {"plain", true, true, [](TcxCustomTextEditViewInfo*) {}, true},
      {"ground not filled", true, false, [](TcxCustomTextEditViewInfo*) {}, false},
      {"out of place", false, true, [](TcxCustomTextEditViewInfo*) {}, false},
      {"a paint handler",
       true, true,
       [](TcxCustomTextEditViewInfo* v) {
         v->SetOnPaint(TcxEditPaintEvent::fromClosure(v, [](TcxCustomEditViewInfo*, core::TcxCanvas*) {}));
       },
       false},
      {"a paint handler set and taken off again",
       true, true,
       [](TcxCustomTextEditViewInfo* v) {
         v->SetOnPaint(TcxEditPaintEvent::fromClosure(v, [](TcxCustomEditViewInfo*, core::TcxCanvas*) {}));
         v->SetOnPaint({});
       },
       true},
      {"a selection bar", true, true, [](TcxCustomTextEditViewInfo* v) { v->DrawSelectionBar = true; }, false},
      {"owner drawn",
       true, true,
       [](TcxCustomTextEditViewInfo* v) {
         v->IsOwnerDrawing = true;
         v->CustomDrawHandler = [](core::TcxCanvas* ACanvas, const ui::TRect& R) { ACanvas->FillRect(R, ui::clRed); };
       },
       false},
      {"a button", true, true, [](TcxCustomTextEditViewInfo* v) { v->SetButtonCount(1); }, false},
  };
  const ui::TRect bounds{10, 10, 120, 30};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextCell alone, painted;
    for (TextCell* cell : {&alone, &painted}) {
      cell->Make(c.inplace);
      cell->Calculate(Variant(u"Hello"), bounds);
      c.change(cell->viewInfo.get());
      if (c.filled) {
        // As a row's ground leaves it: the editor's bounds in its colour.
        cell->paper.c()->FillRect(cell->viewInfo->Bounds, cell->viewInfo->BackgroundColor());
        cell->viewInfo->BackgroundFilled = true;
      }
    }
    EXPECT_EQ(PaintFilledPlainText(alone.viewInfo.get(), alone.paper.c()), c.alone);
    if (!c.alone) continue;
    EXPECT_FALSE(alone.viewInfo->BackgroundFilled) << "the mark lasts one paint, as Paint's does";
    painted.viewInfo->Paint(painted.paper.c());
    EXPECT_FALSE(alone.paper.DarkBox(bounds) == ui::TRect{}) << "no text";
    int differing = 0;
    for (int y = 0; y < alone.paper.Height(); ++y)
      for (int x = 0; x < alone.paper.Width(); ++x) differing += alone.paper.At(x, y) != painted.paper.At(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// Plain texts drawn one after another by a run, as a row draws its cells'
// texts: each shows exactly as it does drawn alone, whether its font and
// colour are the one before's or differ from them, and once the run ends
// the DC holds the font, text colour and background mode it had before.
// A text the clip's box leaves out is not drawn; after an end the run reads
// the clip again, so a clip widened meanwhile shows the next text.
TEST_F(TextEditView, TextsOfARunShowAsEachAloneAndLeaveTheDCAsItWas) {
  constexpr gdi::COLORREF kOther = 0x00563412;
  const struct {
    const char* what;
    void (*change)(ui::TFont&, TColor&);
  } cases[] = {
      {"the same font and colour", [](ui::TFont&, TColor&) {}},
      {"another colour", [](ui::TFont&, TColor& AColor) { AColor = TColor(0x0000C0); }},
      {"bold", [](ui::TFont& F, TColor&) { F.SetStyle({ui::fsBold}); }},
      {"another face and colour",
       [](ui::TFont& F, TColor& AColor) {
         F.SetName(u"Courier New");
         AColor = TColor(0x008000);
       }},
  };
  const ui::TRect firstBounds{10, 5, 230, 35}, secondBounds{10, 40, 230, 75};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwoTexts texts(c.change, firstBounds, secondBounds);
    TextCell &first = texts.first, &second = texts.second, &alone = texts.alone;
    TcxPlainTextPaint firstText, secondText, aloneText;
    ASSERT_TRUE(TakePlainTextPaint(first.viewInfo.get(), firstText));
    ASSERT_TRUE(TakePlainTextPaint(second.viewInfo.get(), secondText));
    ASSERT_TRUE(TakePlainTextPaint(alone.viewInfo.get(), aloneText));
    // Other tools straight in the DC, opaque: a text leaking them shows them.
    core::TcxCanvas* canvas = first.paper.c();
    const gdi::HDC dc = canvas->Handle();
    gdi::LOGFONTW lf{};
    lf.lfHeight = -20;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Courier New", 12);
    const gdi::HFONT other = gdi::CreateFontIndirectW(&lf);
    gdi::SelectObject(dc, other);
    gdi::SetTextColor(dc, kOther);
    gdi::SetBkMode(dc, gdi::OPAQUE);
    {
      TcxPlainTextRun run(canvas);
      run.Place(firstText, first.viewInfo.get());
      EXPECT_TRUE(run.Draw(firstText));
      EXPECT_TRUE(run.Draw(secondText));
      run.End();
      EXPECT_EQ(gdi::GetCurrentObject(dc, gdi::OBJ_FONT), other);
      EXPECT_EQ(gdi::GetTextColor(dc), kOther);
      EXPECT_EQ(gdi::GetBkMode(dc), gdi::OPAQUE);
    }
    EXPECT_TRUE(DrawPlainTextPaint(alone.paper.c(), aloneText));
    int differing = 0;
    for (int y = secondBounds.top; y < secondBounds.bottom; ++y)
      for (int x = secondBounds.left; x < secondBounds.right; ++x)
        differing += first.paper.At(x, y) != alone.paper.At(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(alone.paper.DarkBox(secondBounds), ui::TRect{}) << "nothing drawn";
    EXPECT_NE(first.paper.DarkBox(firstBounds), ui::TRect{}) << "the first text not drawn";
    gdi::SelectObject(dc, canvas->Font()->Handle());
    gdi::DeleteObject(other);
  }

  // The clip: the second text outside it while the run holds the DC, then
  // inside it once the clip is widened after an end.
  TextCell first, second;
  first.Make(true);
  first.Calculate(Variant(u"Posto Central 1"), firstBounds);
  second.Make(true);
  second.Calculate(Variant(u"Diesel S10 4,25"), secondBounds);
  TcxPlainTextPaint firstText, secondText;
  ASSERT_TRUE(TakePlainTextPaint(first.viewInfo.get(), firstText));
  ASSERT_TRUE(TakePlainTextPaint(second.viewInfo.get(), secondText));
  core::TcxCanvas* canvas = first.paper.c();
  canvas->SaveClipRegion();
  canvas->IntersectClipRect(ui::TRect{0, 0, 240, 38});
  TcxPlainTextRun run(canvas);
  EXPECT_TRUE(run.Draw(firstText));
  EXPECT_TRUE(run.Draw(secondText));
  EXPECT_EQ(first.paper.DarkBox(secondBounds), ui::TRect{}) << "a text out of the clip drawn";
  EXPECT_NE(first.paper.DarkBox(firstBounds), ui::TRect{}) << "a text in the clip not drawn";
  run.End();
  canvas->RestoreClipRegion();
  EXPECT_TRUE(run.Draw(secondText));
  EXPECT_NE(first.paper.DarkBox(secondBounds), ui::TRect{}) << "the clip widened after the end not read again";
}

// A lone row its rectangle cuts is drawn from what its layout kept (the
// characters drawn, an ellipsis after them, each clipped as the editor
// clips them) and shows exactly as the editor draws it: clipped, or cut
// short with an ellipsis; left, centred and right, from a little too
// narrow to room for the ellipsis alone, a row cut by a line limit, and
// moved after its layout.
TEST_F(TextEditView, ARowCutByItsRectangleIsDrawnFromItsLayoutAsTheEditorDrawsIt) {
  const struct {
    const char* what;
    TAlignment horz;
    int width;
    bool ellipsis;
    bool wrapped;  // wrapped to two rows and cut to one
    int moveX;
  } cases[] = {
      {"clipped, left", TAlignment::taLeftJustify, 120, false, false, 0},
      {"clipped, right", TAlignment::taRightJustify, 90, false, false, 0},
      {"clipped, centred and moved", TAlignment::taCenter, 60, false, false, 17},
      {"left, a little too narrow", TAlignment::taLeftJustify, 120, true, false, 0},
      {"left, very narrow", TAlignment::taLeftJustify, 14, true, false, 0},
      {"centred", TAlignment::taCenter, 90, true, false, 0},
      {"right", TAlignment::taRightJustify, 90, true, false, 0},
      {"right, room for little but the ellipsis", TAlignment::taRightJustify, 16, true, false, 0},
      {"right, no room even for the ellipsis", TAlignment::taRightJustify, 6, true, false, 0},
      {"a line limit", TAlignment::taLeftJustify, 140, true, true, 0},
      {"moved", TAlignment::taLeftJustify, 100, true, false, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextCell packed, editor;
    for (TextCell* cell : {&packed, &editor}) {
      cell->properties->Alignment()->SetHorz(c.horz);
      auto* data = cell->Make(true);
      data->PaintOptions = {};
      if (c.ellipsis) data->PaintOptions.Include(TcxEditPaintOption::epoShowEndEllipsis);
      if (c.wrapped) data->PaintOptions.Include(TcxEditPaintOption::epoAutoHeight);
      cell->Calculate(Variant(u"Diesel S10 aditivado, bomba 4"), ui::TRect{10, 10, 10 + c.width, 40});
      if (c.wrapped) cell->viewInfo->MaxLineCount = 1;
    }
    // The editor moved; the packed text moves after its layout.
    if (c.moveX) editor.viewInfo->Offset(c.moveX, 0);
    TcxPlainTextPaint text;
    ASSERT_TRUE(TakePlainTextPaint(packed.viewInfo.get(), text));
    {
      TcxPlainTextRun run(packed.paper.c());
      run.Place(text, packed.viewInfo.get());
      EXPECT_EQ(text.State, TcxPlainTextPaint::ptCutRow);
      if (c.moveX) OffsetPlainTextPaint(text, c.moveX, 0);
      EXPECT_TRUE(run.Draw(text));
    }
    editor.viewInfo->DrawText(editor.paper.c());
    int differing = 0;
    for (int y = 0; y < packed.paper.Height(); ++y)
      for (int x = 0; x < packed.paper.Width(); ++x) differing += packed.paper.At(x, y) != editor.paper.At(x, y);
    EXPECT_EQ(differing, 0);
    if (c.width >= 14) EXPECT_NE(editor.paper.DarkBox(ui::TRect{0, 0, 240, 80}), ui::TRect{}) << "nothing drawn";
  }
}

// A row's texts placed by one run, then drawn, show exactly as their
// editors draw them, though the run lays them out with the parameters it
// kept from the text before whenever font and flags are the same: left,
// right and centred texts in turn, a bold one between, texts cut with an
// ellipsis or clipped, a line cut at its line break, a hot-key mark, tabs,
// an empty text, and wrapped texts of several rows.
TEST_F(TextEditView, TextsPlacedTogetherShowAsTheirEditorsDrawThem) {
  const struct {
    const char16_t* text;
    TAlignment horz;
    TcxEditVertAlignment vert;
    int width;
    bool ellipsis;
    bool wrapped;
    bool bold;
  } cells[] = {
      {u"Posto Central", TAlignment::taLeftJustify, TcxEditVertAlignment::taVCenter, 110, true, false, false},
      {u"4,25", TAlignment::taRightJustify, TcxEditVertAlignment::taVCenter, 60, true, false, false},
      {u"Diesel S10 aditivado, bomba 4", TAlignment::taCenter, TcxEditVertAlignment::taVCenter, 70, true, false,
       false},
      {u"Posto Norte", TAlignment::taLeftJustify, TcxEditVertAlignment::taVCenter, 110, true, false, false},
      {u"Gasolina comum", TAlignment::taLeftJustify, TcxEditVertAlignment::taTopJustify, 110, true, false, true},
      {u"Arla 32 granel", TAlignment::taLeftJustify, TcxEditVertAlignment::taBottomJustify, 50, false, false, false},
      {u"Etanol\r\nhidratado", TAlignment::taRightJustify, TcxEditVertAlignment::taVCenter, 110, true, false, false},
      {u"&Lubrificante", TAlignment::taCenter, TcxEditVertAlignment::taVCenter, 110, true, false, false},
      {u"a\tb", TAlignment::taLeftJustify, TcxEditVertAlignment::taVCenter, 110, true, false, false},
      {u"", TAlignment::taLeftJustify, TcxEditVertAlignment::taVCenter, 110, true, false, false},
      {u"Diesel S500 comum de bomba", TAlignment::taLeftJustify, TcxEditVertAlignment::taTopJustify, 90, false, true,
       false},
      {u"12.345,67", TAlignment::taRightJustify, TcxEditVertAlignment::taVCenter, 60, true, false, true},
  };
  constexpr int kRowHeight = 30;
  TextCell packedCells[std::size(cells)], editorCells[std::size(cells)];
  ui::TFont bold;
  bold.Assign(packedCells[0].style.GetVisibleFont());
  bold.SetStyle({ui::fsBold});
  Paper packedPaper(240, kRowHeight * int(std::size(cells))), editorPaper(240, kRowHeight * int(std::size(cells)));
  TcxPlainTextPaint texts[std::size(cells)];
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    const auto& c = cells[i];
    const int top = int(i) * kRowHeight;
    for (TextCell* cell : {&packedCells[i], &editorCells[i]}) {
      cell->properties->Alignment()->SetHorz(c.horz);
      cell->properties->Alignment()->SetVert(c.vert);
      auto* data = cell->Make(true);
      data->PaintOptions = {};
      if (c.ellipsis) data->PaintOptions.Include(TcxEditPaintOption::epoShowEndEllipsis);
      if (c.wrapped) data->PaintOptions.Include(TcxEditPaintOption::epoAutoHeight);
      cell->Calculate(Variant(c.text), ui::TRect{10, top + 2, 10 + c.width, top + kRowHeight - 2});
      if (c.bold) cell->viewInfo->Font = &bold;
    }
    ASSERT_TRUE(TakePlainTextPaint(packedCells[i].viewInfo.get(), texts[i]));
  }
  {
    TcxPlainTextRun run(packedPaper.c());
    for (std::size_t i = 0; i < std::size(cells); ++i) run.Place(texts[i], packedCells[i].viewInfo.get());
    for (std::size_t i = 0; i < std::size(cells); ++i)
      if (!run.Draw(texts[i])) {
        run.End();
        packedCells[i].viewInfo->DrawText(packedPaper.c());
      }
  }
  for (std::size_t i = 0; i < std::size(cells); ++i) editorCells[i].viewInfo->DrawText(editorPaper.c());
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    SCOPED_TRACE(rtl::StringToUtf8(cells[i].text));
    const int top = int(i) * kRowHeight;
    int differing = 0;
    for (int y = top; y < top + kRowHeight; ++y)
      for (int x = 0; x < packedPaper.Width(); ++x) differing += packedPaper.At(x, y) != editorPaper.At(x, y);
    EXPECT_EQ(differing, 0);
    if (*cells[i].text)
      EXPECT_NE(editorPaper.DarkBox(ui::TRect{0, top, 240, top + kRowHeight}), ui::TRect{}) << "nothing drawn";
  }
}
