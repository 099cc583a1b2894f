// The push button's companions and layout: colour fallbacks and clearing,
// glyph cells and the ready-made image of each state, the shared glyph
// lists, and where the layout calculators put the glyph, the caption, the
// split part and the arrow.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lib/core/cxCanvasText.h"
#include "lib/editors/cxButtons.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors/push_button_support.h"

using namespace editors;
using editorstest::PushButtonTest;
using PartsColor = editors::TcxButtonAssignedColor;
using PartsState = editors::TcxButtonState;
using editorstest::Owned;

namespace {

class PushButtonParts : public PushButtonTest {};

// These are 0x00BBGGRR, while pixels read back from a page are 0x00RRGGBB: kPartsRed, 0x0000FF
// here, is read as 0xFF0000.
constexpr ui::TColor kPartsRed = 0x0000FF, kPartsGreen = 0x00FF00, kPartsBlue = 0xFF0000, kPartsYellow = 0x00FFFF;

}  // namespace

// Each case assigns a single colour and asks for one state, so whatever comes back was found by
// falling back. The fallback is not a chain: with just Default assigned, the normal state finds
// it, but the hot state looks at Normal, finds nothing there and gives clDefault.
TEST_F(PushButtonParts, ColoursFallBackFromTheirStateToNormalAndFromNormalToDefault) {
  struct Case {
    const char* name;
    PartsColor assigned;
    PartsState state;
    bool text;
    bool expectAssigned;  // the state shows the assigned colour, else clDefault
  };
  const Case cases[] = {
      {"only Default: the normal state", PartsColor::cxbcDefault, PartsState::cxbsNormal, false, true},
      {"only Default: the hot state has none", PartsColor::cxbcDefault, PartsState::cxbsHot, false, false},
      {"only Normal: the default state", PartsColor::cxbcNormal, PartsState::cxbsDefault, false, true},
      {"only Normal: hot", PartsColor::cxbcNormal, PartsState::cxbsHot, false, true},
      {"only Normal: pressed", PartsColor::cxbcNormal, PartsState::cxbsPressed, false, true},
      {"only Normal: disabled", PartsColor::cxbcNormal, PartsState::cxbsDisabled, false, true},
      {"only Hot: normal has none", PartsColor::cxbcHot, PartsState::cxbsNormal, false, false},
      {"only NormalText: disabled text", PartsColor::cxbcNormalText, PartsState::cxbsDisabled, true, true},
      {"only DefaultText: normal text", PartsColor::cxbcDefaultText, PartsState::cxbsNormal, true, true},
      {"only DefaultText: hot text has none", PartsColor::cxbcDefaultText, PartsState::cxbsHot, true, false},
  };
  auto* b = PlaceButton(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh set for each case, apart from the button's own, so that no colour from an earlier
    // case can answer.
    TcxButtonColors colors(b);
    colors.SetColor(c.assigned, ui::TColor(0x123456));
    const ui::TColor got = c.text ? colors.GetTextColorByState(c.state) : colors.GetColorByState(c.state);
    EXPECT_EQ(got, c.expectAssigned ? ui::TColor(0x123456) : ui::clDefault);
  }
}

TEST_F(PushButtonParts, ColoursClearOnNoneOrDefaultAndKeepTheirSetOutsideDesign) {
  auto* b = PlaceButton(10, 10);
  TcxButtonColors* colors = b->Colors();
  EXPECT_FALSE(b->IsColorsStored());
  colors->SetHot(ui::clRed);
  colors->SetNormal(ui::clWhite);
  EXPECT_TRUE(colors->IsColorStored(PartsColor::cxbcHot));
  EXPECT_TRUE(b->IsColorsStored());
  // clNone is not kept as a colour: it removes the entry, and reading it then gives clDefault,
  // just as after setting clDefault itself.
  colors->SetHot(ui::clNone);
  EXPECT_FALSE(colors->IsColorStored(PartsColor::cxbcHot));
  EXPECT_EQ(colors->Hot(), ui::clDefault);
  colors->SetNormal(ui::clDefault);
  EXPECT_TRUE(colors->AssignedColors().empty());
  // At run time the set cannot be written.
  colors->SetPressed(ui::clBlue);
  // Had the empty set been taken, Pressed would no longer count as stored and would read
  // clDefault.
  colors->SetAssignedColors({});
  EXPECT_TRUE(colors->IsColorStored(PartsColor::cxbcPressed));
  EXPECT_EQ(colors->Pressed(), ui::clBlue);
  // A copy takes colours and set.
  TcxButtonColors copy(b);
  copy.Assign(colors);
  EXPECT_EQ(copy.Pressed(), ui::clBlue);
  EXPECT_EQ(copy.AssignedColors(), colors->AssignedColors());
}

// The cell count is width divided by height when that is a whole number from 1 to 4; otherwise the
// strip is one cell. 64 x 16 gives 4, while 80 x 16 would give 5 and 50 x 16 is no multiple, so
// both give 1. A height of 0 must be caught before the division.
TEST_F(PushButtonParts, GlyphCellsComeFromTheStripsShape) {
  struct Case {
    int width, height, cells;
  };
  const Case cases[] = {{64, 16, 4}, {48, 16, 3}, {32, 16, 2}, {16, 16, 1}, {80, 16, 1}, {50, 16, 1}, {16, 0, 1}};
  auto* b = PlaceButton(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    ui::TBitmap strip;
    strip.SetSize(c.width, c.height);
    b->OptionsImage()->SetGlyph(&strip);
    EXPECT_EQ(b->NumGlyphs(), c.cells);
  }
  // The three setters treat odd values differently: the cell count is clamped to 1 to 4, a margin
  // below -1 is dropped, and a negative spacing is kept as given.
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 1);
  b->SetNumGlyphs(9);
  EXPECT_EQ(b->NumGlyphs(), 4);
  b->SetMargin(-5);
  EXPECT_EQ(b->Margin(), -1) << "values below -1 are ignored";
  b->SetSpacing(-3);
  EXPECT_EQ(b->Spacing(), -3);
}

// The first cell serves normal, hot and default, the second disabled, the third pressed. A strip
// of two has no pressed cell and falls back to the first; a strip of one has no disabled cell, so
// that image is made from the normal one.
TEST_F(PushButtonParts, EachStateShowsItsCell) {
  const ui::TColor colours[] = {kPartsRed, kPartsGreen, kPartsBlue, kPartsYellow};
  struct Case {
    int cells;
    PartsState state;
    std::uint32_t centre;  // 0x00RRGGBB at the cell's centre; 0 = grey (disabled drawing)
  };
  const Case cases[] = {
      {2, PartsState::cxbsNormal, 0xFF0000},  {2, PartsState::cxbsHot, 0xFF0000},
      {2, PartsState::cxbsPressed, 0xFF0000}, {2, PartsState::cxbsDisabled, 0x00FF00},
      {3, PartsState::cxbsPressed, 0x0000FF}, {4, PartsState::cxbsPressed, 0x0000FF},
      {4, PartsState::cxbsDefault, 0xFF0000}, {1, PartsState::cxbsDisabled, 0},
  };
  auto* b = PlaceButton(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells, state " << int(c.state));
    auto strip = editorstest::MakeGlyphStrip(c.cells, 16, colours);
    b->SetGlyph(strip.get());
    ASSERT_EQ(b->NumGlyphs(), c.cells);
    // Drawn at (2, 2), a 16-pixel cell covers 2 to 17 on both axes, so (10, 10) is its centre and
    // (2, 2) its corner, where the white paper must show through.
    editorstest::Paper page(20, 20);
    b->GlyphObject()->DrawButtonGlyph(page.c(), ui::TPoint{2, 2}, c.state);
    const std::uint32_t centre = page.At(10, 10);
    if (c.centre) {
      EXPECT_EQ(centre, c.centre);
    } else {
      // No exact colour is fixed for the derived disabled image: it must differ from the red
      // source and have channels within 12 of each other, which is to say look grey.
      const int r = centre >> 16 & 0xFF, g = centre >> 8 & 0xFF, bl = centre & 0xFF;
      EXPECT_NE(centre, 0xFF0000u) << "the disabled image is not the normal one";
      EXPECT_NEAR(r, g, 12) << std::hex << centre;
      EXPECT_NEAR(g, bl, 12) << std::hex << centre;
    }
    EXPECT_EQ(page.At(2, 2), 0xFFFFFFu) << "the frame is transparent";
  }
}

// Follows the entries of the shared lists from creation through release and reuse to the end of
// the cache. CreateButtonGlyph returns an index into the list for the glyph's size, and the checks
// compare those indexes.
TEST_F(PushButtonParts, GlyphListsAreSharedBySizeReusedAndFreedWithTheirLastUser) {
  const ui::TColor colours[] = {kPartsRed, kPartsGreen};
  auto* first = PlaceButton(10, 10);
  auto* second = PlaceButton(10, 50);
  auto* other = PlaceButton(10, 90);
  auto strip16 = editorstest::MakeGlyphStrip(2, 16, colours);
  auto strip20 = editorstest::MakeGlyphStrip(1, 20, colours);
  first->SetGlyph(strip16.get());
  second->SetGlyph(strip16.get());
  other->SetGlyph(strip20.get());
  TcxButtonGlyph* g1 = first->GlyphObject();
  TcxButtonGlyph* g2 = second->GlyphObject();
  const int a = g1->CreateButtonGlyph(PartsState::cxbsNormal);
  const int d = g1->CreateButtonGlyph(PartsState::cxbsDisabled);
  // The second button has the same strip but gets an entry of its own: buttons share the list, not
  // the images in it.
  const int c = g2->CreateButtonGlyph(PartsState::cxbsNormal);
  // Called for its effect: building an image is what puts the 20-pixel button on a list, and the
  // count of 2 below needs that.
  other->GlyphObject()->CreateButtonGlyph(PartsState::cxbsNormal);
  ASSERT_NE(g1->GlyphList(), nullptr);
  EXPECT_EQ(g1->GlyphList(), g2->GlyphList()) << "one list per size";
  EXPECT_NE(g1->GlyphList(), other->GlyphObject()->GlyphList());
  EXPECT_EQ(GlyphCache()->Count(), 2);
  EXPECT_EQ((std::set<int>{a, d, c}).size(), 3u) << a << " " << d << " " << c;
  EXPECT_EQ(g1->CreateButtonGlyph(PartsState::cxbsHot), a) << "built once, shared by the up states";
  TcxGlyphList* list = g1->GlyphList();
  const int before = list->Count();
  // A changed glyph gives its entries back; the next image takes a freed one.
  first->SetGlyph(strip16.get());
  // Setting the same strip again still counts as a change. The entries a and d are given back and
  // the remembered indexes return to -1, which leaves the second button's entry as the one in use.
  EXPECT_EQ(g1->Index(ui::TButtonState::bsUp), -1);
  EXPECT_EQ(list->UsedCount(), 1);
  const int again = g1->CreateButtonGlyph(PartsState::cxbsNormal);
  // Which of the two freed entries is taken first is left open, so either index passes.
  EXPECT_TRUE(again == a || again == d);
  EXPECT_EQ(list->Count(), before) << "no growth while entries are free";
  // The last user of a size frees its list; the cache goes with the last glyph.
  other->Free();
  EXPECT_EQ(GlyphCache()->Count(), 1);
  // From here on g1, g2 and list point to freed objects. The cache itself is gone once the second
  // button is freed, so the last check asks the global function again.
  first->Free();
  second->Free();
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST_F(PushButtonParts, ImageListEntriesAndTheirDisabledImage) {
  const ui::TColor colours[] = {kPartsBlue};
  // Held by an owning pointer although the form is its owner, so that the test can free it while
  // the button still refers to it.
  auto images = Owned<core::TcxImageList>(rtl::Create<core::TcxImageList>(form()));
  images->SetSize(16, 16);
  auto strip = editorstest::MakeGlyphStrip(1, 16, colours);
  // Pixels of the mask colour, magenta, become transparent in the list.
  images->AddMasked(strip.get(), ui::TColor(0xFF00FF));
  auto* b = PlaceButton(10, 10);
  b->OptionsImage()->SetImages(images.get());
  EXPECT_FALSE(b->GlyphObject()->IsImageAssigned()) << "no index yet";
  // A list alone is not enough: the button counts as having an image once the index points to an
  // entry.
  b->OptionsImage()->SetImageIndex(0);
  ASSERT_TRUE(b->GlyphObject()->IsImageAssigned());
  EXPECT_EQ(b->GlyphObject()->GetImageSize(), (ui::TSize{16, 16}));
  editorstest::Paper page(20, 20);
  b->GlyphObject()->DrawButtonGlyph(page.c(), ui::TPoint{2, 2}, PartsState::cxbsNormal);
  // The blue entry, 0xFF0000 as a colour, reads 0x0000FF as a pixel.
  EXPECT_EQ(page.At(10, 10), 0x0000FFu);
  editorstest::Paper grey(20, 20);
  b->GlyphObject()->DrawButtonGlyph(grey.c(), ui::TPoint{2, 2}, PartsState::cxbsDisabled);
  EXPECT_NE(grey.At(10, 10), 0x0000FFu);
  // The list freed: the button forgets it.
  images.reset();
  // The options and the glyph object each report the list, and both must have let go of it. A
  // pointer left behind in either would be used at the next paint.
  EXPECT_EQ(b->OptionsImage()->Images(), nullptr);
  EXPECT_EQ(b->GlyphObject()->Images(), nullptr);
  EXPECT_FALSE(b->GlyphObject()->IsImageAssigned());
}

// ---- layout ------------------------------------------------------------------------------------

TEST_F(PushButtonParts, StandardLayoutPlacesGlyphAndTextByMarginAndSpacing) {
  // Beside the caption there are 60 pixels, 16 of them for the glyph. With a spacing of 4, 40
  // remain: 20 before the glyph, text at 20 + 16 + 4 = 40. With both automatic, 44 / 3 = 14 goes
  // before and after the glyph: text at 44. With a margin of 5, half of the remaining 39 is the
  // spacing: text at 5 + 16 + 19 = 40. Fixed 3 and 2 give 3 + 16 + 2 = 21.
  const ui::TColor colours[] = {kPartsRed};
  auto glyph = editorstest::MakeGlyphStrip(1, 16, colours);
  struct Case {
    const char* name;
    bool glyph;
    // For both, -1 asks the layout to work out the value from the free space.
    int margin, spacing;
    int glyphX;  // from the content's left
    int textX;   // caption rectangle's left, from the content's left; -1: centred
  };
  // The content is the caption's width + 60, so that a 16-pixel glyph and a
  // spacing of 4 leave 40 to share.
  const Case cases[] = {
      {"automatic margin", true, -1, 4, 20, 40},
      {"automatic margin and spacing", true, -1, -1, 14, 44},
      {"fixed margin, automatic spacing", true, 5, -1, 5, 40},
      {"both fixed", true, 3, 2, 3, 21},
      {"no glyph: centred with offsets 1 and 2", false, -1, 4, 0, -1},
  };
  auto* b = PlaceButton(10, 10, 100, 30, u"Confirmar");
  const int textWidth = core::cxTextWidth(b->Font(), u"Confirmar");
  const int border = b->GetPainter()->ButtonBorderSize(PartsState::cxbsDefault);
  // Replaces the width given at placing. The border is that of the default state because the
  // content rectangle below is asked for in that state; another state's border could make the
  // content miss its 60 spare pixels.
  b->SetWidth(textWidth + 60 + 2 * border);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->SetGlyph(c.glyph ? glyph.get() : nullptr);
    b->SetMargin(c.margin);
    b->SetSpacing(c.spacing);
    TcxButtonViewInfo* v = b->ViewInfo();
    // Lays out directly, without waiting for a paint, so each case reads its own result.
    v->Calculate(b->ClientRect());
    const ui::TRect content = v->GetContentRect(PartsState::cxbsDefault);
    ASSERT_EQ(content.right - content.left, textWidth + 60);
    EXPECT_EQ(v->FCaptionRect.right - v->FCaptionRect.left, textWidth);
    if (c.textX >= 0) {
      EXPECT_EQ(v->FGlyphPos.x - content.left, c.glyphX);
      EXPECT_EQ(v->FGlyphPos.y - content.top, (content.bottom - content.top - 16) / 2);
      EXPECT_EQ(v->FCaptionRect.left - content.left, c.textX);
    } else {
      // (60 - 3) div 2 before the text area, whose text starts 1 inside it.
      EXPECT_EQ(v->FCaptionRect.left - content.left, 57 / 2 + 1);
    }
  }
}

TEST_F(PushButtonParts, PressedContentMovesByTheTextShiftAndVerticalLayoutsStack) {
  const ui::TColor colours[] = {kPartsRed};
  auto glyph = editorstest::MakeGlyphStrip(1, 16, colours);
  auto* b = PlaceButton(10, 10, 120, 60, u"Topo");
  b->SetGlyph(glyph.get());
  // A button in a group can be held down. It is alone in group 1, which is also why the attempt to
  // release it further down is refused.
  b->SetGroupIndex(1);
  Process();
  TcxButtonViewInfo* v = b->ViewInfo();
  // Copies, not references: the view info overwrites these fields when the button is laid out
  // again.
  const ui::TPoint normal = v->FGlyphPos;
  const ui::TRect normalText = v->FCaptionRect;
  ASSERT_EQ(v->FState, PartsState::cxbsNormal);
  b->SetDown(true);
  Process();
  ASSERT_EQ(v->FState, PartsState::cxbsPressed);
  const int shift = b->GetPainter()->ButtonTextShift();
  EXPECT_EQ(v->FGlyphPos.x - normal.x, shift);
  EXPECT_EQ(v->FCaptionRect.top - normalText.top, shift);
  b->SetDown(false);  // the last button of its group stays down
  EXPECT_TRUE(b->Down());

  auto* top = PlaceButton(140, 10, 120, 60, u"Topo");
  top->SetGlyph(glyph.get());
  top->SetLayout(ui::blGlyphTop);
  top->SetMargin(4);
  top->SetSpacing(2);
  top->ViewInfo()->Calculate(top->ClientRect());
  const ui::TRect content = top->ViewInfo()->GetContentRect(PartsState::cxbsDefault);
  // With the glyph on top, the margin counts from the content's top and the spacing lies between
  // glyph and caption, so the caption starts at 4 + 16 + 2 = 22. Across, the glyph is centred and
  // the margin plays no part.
  EXPECT_EQ(top->ViewInfo()->FGlyphPos.y, content.top + 4);
  EXPECT_EQ(top->ViewInfo()->FGlyphPos.x, content.left + (content.right - content.left - 16) / 2);
  EXPECT_EQ(top->ViewInfo()->FCaptionRect.top, content.top + 4 + 16 + 2);
}

// Contrasts three kinds that open a menu: the split button has a separate part for it, the plain
// drop-down uses its whole face and shows no arrow, and the office drop-down uses its whole face
// but does draw one.
TEST_F(PushButtonParts, SplitAndDropDownKindsLayOutTheirParts) {
  auto* split = PlaceButton(10, 10, 120, 30, u"Dividir");
  split->SetKind(TcxButtonKind::cxbkDropDownButton);
  TcxButtonViewInfo* v = split->ViewInfo();
  v->Calculate(split->ClientRect());
  const int part = v->Painter()->GetDropDownButtonSize();
  EXPECT_EQ(v->FDropDownButtonRect, (ui::TRect{120 - part, 0, 120, 30}));
  // With a part of 15 pixels, for example, the split part would start at 105 and the main part end
  // at 107, so they share two columns.
  EXPECT_EQ(v->FButtonRect.right, 120 - part + 2) << "the parts' borders overlap";
  EXPECT_EQ(v->FDropDownArrowRect, v->FDropDownButtonRect);
  EXPECT_TRUE(v->NeedDrawDropDownArrow());
  EXPECT_EQ(split->GetMenuButtonBounds(), v->FDropDownButtonRect);
  // Speed-button faces are drawn whole: no overlap.
  split->SetCanBeFocused(false);
  split->SpeedButtonOptions()->SetFlat(true);
  v->Calculate(split->ClientRect());
  EXPECT_EQ(v->FButtonRect.right, 120 - part);

  auto* dropDown = PlaceButton(10, 50, 120, 30, u"Menu");
  dropDown->SetKind(TcxButtonKind::cxbkDropDown);
  dropDown->ViewInfo()->Calculate(dropDown->ClientRect());
  EXPECT_FALSE(dropDown->ViewInfo()->NeedDrawDropDownArrow()) << "the whole button opens the menu, no arrow";
  EXPECT_EQ(dropDown->GetMenuButtonBounds(), dropDown->ClientRect());

  const ui::TColor colours[] = {kPartsRed};
  auto glyph = editorstest::MakeGlyphStrip(1, 16, colours);
  auto* office = PlaceButton(10, 90, 160, 30, u"Office");
  office->SetKind(TcxButtonKind::cxbkOfficeDropDown);
  office->SetGlyph(glyph.get());
  TcxButtonViewInfo* o = office->ViewInfo();
  o->Calculate(office->ClientRect());
  const ui::TRect content = o->GetContentRect(PartsState::cxbsDefault);
  // The glyph stands a fixed 7 pixels inside the content instead of being centred with the
  // caption.
  EXPECT_EQ(o->FGlyphPos.x, content.left + 7);
  // Measured from the button's own edge, 160, not from the content's: the arrow ends 2 pixels
  // inside it and is as wide as the painter says.
  EXPECT_EQ(o->FDropDownArrowRect.right, 160 - 2);
  EXPECT_EQ(o->FDropDownArrowRect.right - o->FDropDownArrowRect.left, o->Painter()->GetDropDownArrowSize());
  EXPECT_TRUE(o->NeedDrawDropDownArrow());
  EXPECT_EQ(office->GetMenuButtonBounds(), office->ClientRect());
}

TEST_F(PushButtonParts, CommandLinkShowsASmallerDescriptionUnderItsCaption) {
  auto* link = PlaceButton(10, 10, 260, 70, u"Continuar");
  link->Font()->SetSize(12);
  link->SetKind(TcxButtonKind::cxbkCommandLink);
  link->SetDescription(u"Abre a próxima etapa");
  // The description is also what the native hint property returns, and the kind also sets the
  // native button style, so neither has to be set separately.
  EXPECT_EQ(link->CommandLinkHint(), u"Abre a próxima etapa");
  EXPECT_EQ(link->Style(), ui::TCustomButton::bsCommandLink);
  TcxButtonViewInfo* v = link->ViewInfo();
  v->Calculate(link->ClientRect());
  EXPECT_EQ(v->FDescriptionFont->Size(), 9);
  const ui::TRect margins = v->Painter()->GetCommandLinkMargins();
  const ui::TSize glyph = v->Painter()->GetCommandLinkGlyphSize();
  // A command link is laid out from the painter's margins and glyph size, with fixed gaps: 4
  // pixels between glyph and caption, 2 between caption and description.
  EXPECT_EQ(v->FGlyphPos, (ui::TPoint{margins.left, margins.top}));
  EXPECT_EQ(v->FCaptionRect.left, margins.left + glyph.cx + 4);
  EXPECT_EQ(v->FDescriptionRect.top, v->FCaptionRect.bottom + 2);
  EXPECT_EQ(v->FDescriptionRect.left, v->FCaptionRect.left);
  EXPECT_TRUE(link->GetCanBeFocused()) << "command links are always focusable";
  // The setter is called to show that it has no effect on the answer while the button is a command
  // link.
  link->SetCanBeFocused(false);
  EXPECT_TRUE(link->GetCanBeFocused());
  link->Font()->SetSize(1);
  // Laid out again because the description's font size follows the caption's font and is read here
  // after the new size was set.
  v->Calculate(link->ClientRect());
  EXPECT_EQ(v->FDescriptionFont->Size(), 1) << "never below 1";
}

TEST_F(PushButtonParts, OptimalSizeMeasuresTheCaptionWithoutItsMarkAndThreeRs) {
  auto* b = PlaceButton(10, 10, 90, 28, u"&Salvar");
  // Counts the sizes at which rounding and plain truncation differ. If there were none, the loop
  // would pass with either rule and prove nothing about rounding.
  int rounded = 0;
  for (int pixels = 10; pixels <= 17; ++pixels) {
    SCOPED_TRACE(pixels);
    // Put back on each turn, since the turn before ended with an empty caption.
    b->SetCaption(u"&Salvar");
    // A negative height sets the character height in pixels, without the internal leading, so the
    // line height is measured afterwards and not assumed.
    b->Font()->SetHeight(-pixels);
    const int r = core::cxTextWidth(b->Font(), u"R");
    // The line height times 14 / 8, rounded to the nearest.
    const int line = core::cxTextHeight(b->Font());
    // Adding 4 before dividing by 8 rounds to the nearest. A line of 13 gives 182, and 186 / 8 =
    // 23 where truncation gives 22; a line of 15 gives 210, and both ways come to 26.
    const int height = (line * 14 + 4) / 8;
    if (height != line * 14 / 8) ++rounded;
    EXPECT_EQ(b->GetOptimalSize(), (ui::TSize{core::cxTextWidth(b->Font(), u"Salvar") + 3 * r, height}));
    b->SetCaption(u"");
    // An empty caption is measured as one space, so its width is a little more than the three Rs,
    // and the height stays that of a full line.
    EXPECT_EQ(b->GetOptimalSize(), (ui::TSize{core::cxTextWidth(b->Font(), u" ") + 3 * r, height}));
  }
  EXPECT_GT(rounded, 0) << "some line heights round up";
}
