// The image combo box beyond its properties: the editor's layout and
// painting window-less (as a grid cell) and as a control, the lookup entry
// that follows the value, the drop-down list's rows and widths, the filter
// row's helper and the settings and items in form streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/image_list.h"
#include "platform/win/headless.h"
#include "platform/win/listbox.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/stream_host.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using ui::TRect;

// Pixels read from a page or a screenshot have red in the high byte, unlike ui::TColor, which
// keeps it in the low one. Screenshot pixels also need their top byte masked off before they are
// compared with these.
constexpr std::uint32_t kRed = 0xFF0000u, kGreen = 0x00FF00u, kBlue = 0x0000FFu;

// AWidth x AHeight squares: red, green, blue.
std::unique_ptr<ui::TCustomImageList> Squares(int AWidth = 16, int AHeight = 16) {
  // The squares are plain and each has a colour of its own, so a single pixel tells which image
  // was drawn and the bounding box of a colour tells where.
  auto list = std::make_unique<ui::TCustomImageList>(AWidth, AHeight);
  ui::TBitmap strip;
  strip.SetPixelFormat(ui::pf24bit);
  strip.SetSize(AWidth * 3, AHeight);
  const ui::TColor colours[] = {ui::clRed, ui::clLime, ui::clBlue};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->FillRect(TRect{i * AWidth, 0, i * AWidth + AWidth, AHeight});
  }
  list->Add(&strip, nullptr);
  return list;
}

// Two values are integers and the third is a double, so tests can tell whether the type survives.
// Taking the custom base class lets it fill an editor's properties, a filter column or a plain
// properties object. Each image index equals the item's position: 0 red, 1 green, 2 blue.
void AddFuels(TcxCustomImageComboBoxProperties* p) {
  const char16_t* descriptions[] = {u"Diesel", u"Gasoline", u"Kerosene"};
  const Variant values[] = {Variant(1), Variant(2), Variant(3.5)};
  for (int i = 0; i < 3; ++i) {
    TcxImageComboBoxItem* item = p->Items()->Add();
    item->SetDescription(descriptions[i]);
    item->SetValue(values[i]);
    item->SetImageIndex(i);
  }
}

int Width(const TRect& r) { return r.right - r.left; }

// ---- window-less ------------------------------------------------------------------------

class ImageComboCell : public editorstest::EditorsTest {
 protected:
  // The members exist by now, so props can take the items and images at once. Font and colours are
  // fixed because text widths and the stored pictures depend on them.
  ImageComboCell() {
    StartValueEditorUnits();
    AddFuels(props.get());
    props->SetImages(images.get());
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(9);
    style.SetColor(ui::clWindow);
    style.SetTextColor(ui::clWindowText);
  }
  // The images are detached before the units stop. The members then go in reverse order: view data
  // and view info first, then the page, the style, props and finally the images.
  ~ImageComboCell() override {
    props->SetImages(nullptr);
    StopValueEditorUnits();
  }
  // Lays the value out in R and paints it on the page.
  TcxImageComboBoxViewInfo* Paint(const Variant& AValue, const TRect& R) {
    // A cell is painted in fixed steps: a new view info and view data, the value turned into text
    // and image index, the layout in R, then the painting. Calculate places what
    // EditValueToDrawValue has chosen, and Paint uses those places. Each call frees the former
    // view info, so a pointer returned earlier must not be used after it.
    vi.reset(static_cast<TcxImageComboBoxViewInfo*>(props->CreateViewInfo()));
    data.reset(props->CreateViewData(&style, true));
    data->EditValueToDrawValue(AValue, vi.get());
    data->Calculate(page.c(), R, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, vi.get(),
                    false);
    vi->Paint(page.c());
    return vi.get();
  }

  // Declared before props so that it is destroyed after it.
  std::unique_ptr<ui::TCustomImageList> images = Squares();
  Owned<TcxImageComboBoxProperties> props{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
  editors::TcxEditStyle style{nullptr, false};
  editorstest::Paper page{240, 140};
  // The view info and view data are declared after props and style, which they are made from, and
  // so are gone before those are destroyed.
  std::unique_ptr<TcxImageComboBoxViewInfo> vi;
  std::unique_ptr<editors::TcxCustomEditViewData> data;
};

TEST_F(ImageComboCell, ImageAndTextShareTheCellByAlignmentAndDescriptions) {
  props->SetDefaultDescription(u"(none)");
  props->SetDefaultImageIndex(2);
  struct Case {
    TcxImageAlign align;
    bool showDescriptions;
    Variant value;
    const char16_t* text;
    std::uint32_t colour;  // 0: no image
  };
  const Case cases[] = {
      {TcxImageAlign::iaLeft, true, Variant(2), u"Gasoline", kGreen},
      {TcxImageAlign::iaRight, true, Variant(1), u"Diesel", kRed},
      {TcxImageAlign::iaLeft, false, Variant(3.5), u"", kBlue},
      // The string "1" is no item's value: the defaults show.
      {TcxImageAlign::iaLeft, true, Variant(String(u"1")), u"(none)", kBlue},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row);
    props->SetImageAlign(c.align);
    props->SetShowDescriptions(c.showDescriptions);
    // The cells are 20 high and 24 apart, so row 1 takes 28 to 48. The gap keeps one cell's
    // colours out of the next one's search, and all four rows end up on the same page for the
    // picture at the end.
    const TRect cell{4, 4 + row * 24, 200, 24 + row * 24};
    TcxImageComboBoxViewInfo* info = Paint(c.value, cell);
    EXPECT_EQ(info->Text, String(c.text));
    const TRect& client = info->ClientRect;
    const TRect& image = info->ImageRect;
    EXPECT_EQ(Width(image), 16);
    // The image is centred in the client's height with whole numbers: in a client 20 high it
    // starts (20 - 16) / 2 = 2 below the top.
    EXPECT_EQ(image.top, client.top + (client.bottom - client.top - 16) / 2);
    if (!c.showDescriptions) {
      // Without descriptions the image is centred in the width left by a margin of 2 on each side.
      // For a client 196 wide that is 2 + (196 - 4 - 16) / 2 = 90 from its left edge.
      EXPECT_EQ(image.left, client.left + 2 + (Width(client) - 4 - 16) / 2);
    } else if (c.align == TcxImageAlign::iaRight) {
      EXPECT_EQ(image.right, client.right - 2);
      // Four pixels are kept free between text and image. At the right the text must end exactly
      // there; at the left it may start further in, so only a least distance is asked for.
      EXPECT_EQ(info->TextRect.right, image.left - 4);
    } else {
      EXPECT_EQ(image.left, client.left + 2);
      EXPECT_GE(info->TextRect.left, image.right + 4);
    }
    // The bounding box of the colour must equal the image's rectangle: a part cut off would make
    // it smaller, and a stray pixel of that colour elsewhere in the cell would make it larger.
    EXPECT_EQ(page.Box(c.colour, cell), image);
    // The text is drawn only in its own part of the editor, beside the image.
    if (*c.text) { EXPECT_FALSE(core::cxRectIsEmpty(page.DarkBox(info->TextRect))); }
    // The strips to the left and right of the image are searched for dark pixels. Where there are
    // some, the value must have a text and they must lie within its rectangle; a strip without ink
    // has nothing to check.
    for (const TRect& side : {TRect{client.left, client.top, image.left, client.bottom},
                              TRect{image.right, client.top, client.right, client.bottom}}) {
      const TRect ink = page.DarkBox(side);
      if (core::cxRectIsEmpty(ink)) continue;
      EXPECT_TRUE(*c.text);
      EXPECT_GE(ink.left, info->TextRect.left);
      EXPECT_LE(ink.right, info->TextRect.right);
    }
    ++row;
  }
  // Filtering and sorting still read the description.
  EXPECT_EQ(props->GetDisplayText(Variant(3.5)), u"Kerosene");
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "image_combo_cells", {16, 40});
}

TEST_F(ImageComboCell, NoImageWhenNoneMatchesAndAWideImageLeavesNoText) {
  const TRect cell{0, 0, 200, 20};
  // No item holds Null and this test sets no default image index, so the index is -1 and none of
  // the three colours may appear in the cell.
  TcxImageComboBoxViewInfo* info = Paint(rtl::Null(), cell);
  EXPECT_EQ(info->ImageIndex, -1);
  for (std::uint32_t colour : {kRed, kGreen, kBlue}) EXPECT_TRUE(core::cxRectIsEmpty(page.Box(colour, cell)));
  // An image as wide as the cell takes it all.
  auto wide = Squares(240, 16);
  props->SetImages(wide.get());
  // A 240 wide image in a cell of 120 is limited to the client less 2 on each side. The text's
  // width comes down to exactly 0 and not below, and the red found on the page fills the limited
  // rectangle, so nothing is drawn past it.
  info = Paint(Variant(1), TRect{0, 30, 120, 50});
  EXPECT_EQ(Width(info->TextRect), 0);
  EXPECT_EQ(info->ImageRect.left, info->ClientRect.left + 2);
  EXPECT_EQ(info->ImageRect.right, info->ClientRect.right - 2);
  EXPECT_EQ(page.Box(kRed, TRect{0, 30, 120, 50}), info->ImageRect);
  // The wide list is a local, so the fixture's own list goes back in before it is destroyed.
  props->SetImages(images.get());
}

TEST_F(ImageComboCell, MovingTheViewMovesTheImage) {
  TcxImageComboBoxViewInfo* info = Paint(Variant(1), TRect{0, 0, 200, 20});
  // Both rectangles are copies. Offset changes those inside the view info, so references would
  // follow along and the comparison would prove nothing.
  const TRect image = info->ImageRect;
  const TRect text = info->TextRect;
  info->Offset(10, 30);
  EXPECT_EQ(info->ImageRect, (TRect{image.left + 10, image.top + 30, image.right + 10, image.bottom + 30}));
  EXPECT_EQ(info->TextRect, (TRect{text.left + 10, text.top + 30, text.right + 10, text.bottom + 30}));
}

TEST_F(ImageComboCell, ContentSizeMakesRoomForTheImage) {
  editors::TcxEditSizeProperties sizes;
  // A view data is made anew after every change of the image list, so no size can rest on
  // something taken from the list before it.
  data.reset(props->CreateViewData(&style, true));
  const ui::TSize withImages = data->GetEditContentSize(page.c(), Variant(2), sizes);
  auto tall = Squares(16, 40);
  props->SetImages(tall.get());
  data.reset(props->CreateViewData(&style, true));
  const ui::TSize withTall = data->GetEditContentSize(page.c(), Variant(2), sizes);
  props->SetImages(nullptr);
  data.reset(props->CreateViewData(&style, true));
  const ui::TSize without = data->GetEditContentSize(page.c(), Variant(2), sizes);
  // A 16 wide image makes the content 16 + 5 - 1 = 20 wider than the same value without images.
  // Only the difference is compared, because the text's own width depends on the font.
  EXPECT_EQ(withImages.cx - without.cx, 16 + 5 - 1);
  EXPECT_GE(withTall.cy, 40);
  EXPECT_LT(without.cy, 40);
  props->SetImages(images.get());
}

// ---- the control ------------------------------------------------------------------------

class ImageComboControl : public ExtControlTest {
 protected:
  // The images are detached before the base's TearDown, while the editor can still be used. edit_
  // stays null in a test that places no combo box. Only the small images are handled here: a test
  // that sets large ones must detach them itself.
  void TearDown() override {
    if (edit_) edit_->Properties()->SetImages(nullptr);
    ExtControlTest::TearDown();
  }
  // The editor is remembered in edit_ for TearDown. A second call in one test would replace it,
  // and the first editor would keep its images.
  TcxImageComboBox* PlaceCombo(int AWidth = 150) {
    edit_ = Place<TcxImageComboBox>(20, 20, AWidth, 21);
    edit_->Font()->SetName(u"DejaVu Sans");
    edit_->Font()->SetSize(9);
    AddFuels(edit_->Properties());
    edit_->Properties()->SetImages(images_.get());
    return edit_;
  }
  std::unique_ptr<ui::TCustomImageList> images_ = Squares();
  TcxImageComboBox* edit_ = nullptr;
};

// Items 0 and 1 both read "Diesel", so the text cannot tell which one is meant. The value 2 must
// still give position 1 and image 1, which works only if the entry is found by the value. The text
// "2" equals no item's value and gives -1 with an empty text.
TEST_F(ImageComboControl, TheListEntryFollowsTheValueEvenUnderASharedDescription) {
  TcxImageComboBox* edit = PlaceCombo();
  edit->Properties()->Items()->Items(1)->SetDescription(u"Diesel");
  struct Case {
    Variant value;
    int itemIndex;
    const char16_t* text;
  };
  const Case cases[] = {{Variant(2), 1, u"Diesel"},
                        {Variant(1), 0, u"Diesel"},
                        {Variant(3.5), 2, u"Kerosene"},
                        {Variant(String(u"2")), -1, u""}};
  for (const Case& c : cases) {
    edit->SetEditValue(c.value);
    Process();
    EXPECT_EQ(edit->ItemIndex(), c.itemIndex) << c.itemIndex;
    EXPECT_EQ(edit->Text(), String(c.text));
    EXPECT_EQ(edit->ViewInfo()->Text, String(c.text));
    EXPECT_EQ(static_cast<TcxImageComboBoxViewInfo*>(edit->ViewInfo())->ImageIndex, c.itemIndex);
  }
  EXPECT_EQ(edit->ItemObject(), nullptr);
}

TEST_F(ImageComboControl, AnEntryMovedByChangedItemsIsAClick) {
  TcxImageComboBox* edit = PlaceCombo();
  edit->SetEditValue(Variant(2));
  Process();
  ASSERT_EQ(edit->ItemIndex(), 1);
  int clicks = 0;
  // The handler is attached after the first value has settled, so placing the entry at 1 is not
  // counted.
  edit->SetOnClick(rtl::TNotifyEvent::fromClosure(edit, [&](rtl::TObject*) { ++clicks; }));
  // The first item takes the value: the entry moves up and tells.
  edit->Properties()->Items()->Items(0)->SetValue(Variant(2));
  Process();
  // Items 0 and 1 now both hold 2 and the first match wins, so the entry goes from 1 to 0 although
  // the editor's value has not changed.
  EXPECT_EQ(edit->ItemIndex(), 0);
  EXPECT_EQ(edit->Text(), u"Diesel");
  EXPECT_EQ(clicks, 1);
  // A change that leaves the entry in place is no click.
  edit->Properties()->Items()->Items(2)->SetDescription(u"Jet fuel");
  Process();
  EXPECT_EQ(edit->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ImageComboControl, TypingPicksAnItemByDescriptionOnlyWhenShown) {
  TcxImageComboBox* edit = PlaceCombo();
  // Without this, the typed key would also open the list, and the test is about the closed editor.
  edit->Properties()->SetImmediateDropDownWhenKeyPressed(false);
  Focus(edit);
  // The lower-case "k" picks "Kerosene" at position 2, since the search ignores case. Return then
  // takes the entry's value, the double 3.5, and not the text.
  Key(0, u"k");
  EXPECT_EQ(edit->ItemIndex(), 2);
  Key(win::VK_RETURN);
  EXPECT_EQ(rtl::VarType(edit->EditValue()), rtl::varDouble);
  EXPECT_EQ(edit->EditValue().AsDouble(), 3.5);
  EXPECT_EQ(edit->Text(), u"Kerosene");
  // Without descriptions the text finds nothing.
  edit->Properties()->SetShowDescriptions(false);
  // The "d" would lead to "Diesel" at position 0 if descriptions were still searched; that the
  // position stays 2 shows the key found nothing.
  Key(0, u"d");
  EXPECT_EQ(edit->ItemIndex(), 2);
}

TEST_F(ImageComboControl, ClosedAndDroppedDownLookAsDrawn) {
  constexpr int kSheetWidth = 200, kSheetHeight = 120;
  form()->SetColor(ui::clBtnFace);
  TcxImageComboBox* edit = PlaceCombo();
  edit->SetEditValue(Variant(2));
  Process();
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(edit->ViewInfo());
  EXPECT_EQ(info->Text, u"Gasoline");
  EXPECT_EQ(info->ImageIndex, 1);
  // The native edit holding the text keeps clear of the image.
  EXPECT_GE(edit->InnerControl()->Left(), info->ImageRect.right);
  EXPECT_EQ(edit->InnerControl()->Left(), info->TextRect.left);
  // The whole screen is captured and its top left part cut out, because the dropped-down list is a
  // window of its own and a picture of the form alone would lack it. Each call takes a new
  // picture, so it shows the state of that moment.
  const auto sheet = [&] {
    gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
    gdi::ImageBGRA part(kSheetWidth, kSheetHeight);
    for (int y = 0; y < kSheetHeight; ++y)
      for (int x = 0; x < kSheetWidth; ++x) part.at(x, y) = screen.at(x, y);
    return part;
  };
  EXPECT_GOLDEN(sheet(), "editors_ext", "image_combo_closed");

  edit->DropDown();
  Process();
  ASSERT_TRUE(edit->DroppedDown());
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(edit->ImageLookupData()->List());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ItemIndex(), 1);
  ASSERT_EQ(list->Items()->Count(), 3);
  const char16_t* descriptions[] = {u"Diesel", u"Gasoline", u"Kerosene"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list->Items()->Strings(i), String(descriptions[i]));
    // A row is as high as its text plus 2, but at least 18, the 16 high image plus 2.
    EXPECT_EQ(list->GetItemHeight(i), std::max(core::cxTextHeight(list->Font()) + 2, 18)) << i;
  }
  // The popup's top is in screen coordinates, so the editor's lower edge is converted before the
  // two are compared.
  EXPECT_EQ(edit->PopupWindow()->Top(), edit->ClientToScreen(ui::TPoint{0, edit->Height()}).y);
  EXPECT_GOLDEN(sheet(), "editors_ext", "image_combo_dropped_down");
  edit->CloseUp(editors::TcxEditCloseUpReason::crCancel);
  Process();
}

TEST_F(ImageComboControl, WithoutDescriptionsTheControlShowsOnlyTheCentredImage) {
  TcxImageComboBox* edit = PlaceCombo();
  edit->Properties()->SetShowDescriptions(false);
  edit->SetEditValue(Variant(2));
  Process();
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(edit->ViewInfo());
  EXPECT_EQ(info->Text, u"");
  const ui::TRect& client = info->ClientRect;
  EXPECT_EQ(info->ImageRect.left, client.left + 2 + (Width(client) - 4 - 16) / 2);
  // Nothing covers the image: the picture has it green in its middle.
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  // The image's rectangle is relative to the editor and the screenshot to the screen, so the
  // middle of the image is converted first.
  const ui::TPoint centre = edit->ClientToScreen(
      ui::TPoint{(info->ImageRect.left + info->ImageRect.right) / 2, (info->ImageRect.top + info->ImageRect.bottom) / 2});
  EXPECT_EQ(screen.at(centre.x, centre.y) & 0xFFFFFFu, kGreen);
  // The native edit is a window above the editor's own painting. With any width it could hide part
  // of the centred image, so it has to shrink to 0.
  EXPECT_EQ(edit->InnerControl()->Width(), 0) << "the native edit shows no description";
  // The filter and sort text is still the description.
  EXPECT_EQ(edit->Properties()->GetDisplayText(edit->EditValue()), u"Gasoline");
  // Without images either, nothing shows the description.
  edit->Properties()->SetImages(nullptr);
  Process();
  EXPECT_EQ(edit->ViewInfo()->Text, u"");
  EXPECT_EQ(edit->InnerControl()->Width(), 0);
}

// The native edit holds what is drawn: the description only when shown,
// the default one for a value no item has; setting it is no edit.
TEST_F(ImageComboControl, TheNativeEditHoldsTheDrawnText) {
  TcxImageComboBox* edit = PlaceCombo();
  edit->Properties()->SetDefaultDescription(u"(none)");
  int changes = 0;
  edit->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(edit, [&](rtl::TObject*) { ++changes; });
  struct Case {
    bool descriptions;
    Variant value;
    const char16_t* text;
  };
  // The rows go one after another through the same editor, so they test the changes too. From the
  // second to the third the value changes and the text stays empty; from the third to the fourth
  // the value stays and the text appears.
  const Case cases[] = {{true, Variant(2), u"Gasoline"},
                        {false, Variant(2), u""},
                        {false, Variant(3.5), u""},
                        {true, Variant(3.5), u"Kerosene"},
                        {true, Variant(String(u"2")), u"(none)"},
                        {false, Variant(String(u"2")), u""}};
  for (const Case& c : cases) {
    edit->Properties()->SetShowDescriptions(c.descriptions);
    edit->SetEditValue(c.value);
    Process();
    SCOPED_TRACE(rtl::StringToUtf8(c.text));
    EXPECT_EQ(edit->ViewInfo()->Text, String(c.text));
    EXPECT_EQ(edit->Text(), String(c.text));
    // The same text is held in three places: the view info that is painted, the combo box and the
    // native edit. Reading the native edit itself shows whether it kept up with the other two.
    EXPECT_EQ(static_cast<ui::TWinControl*>(edit->InnerControl())->Text(), String(c.text));
    EXPECT_FALSE(edit->EditModified());
    // The value stays the item's, whatever the text shows.
    EXPECT_TRUE(editors::cxEditVarEquals(edit->EditValue(), c.value));
  }
  // Showing the description or not is no change of the editor.
  edit->SetEditValue(Variant(2));
  Process();
  // The count is cleared once the value has settled, so only the switching of descriptions below
  // can raise it.
  changes = 0;
  for (bool descriptions : {true, false, true}) {
    edit->Properties()->SetShowDescriptions(descriptions);
    Process();
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit->Text(), u"Gasoline");
  // Focused, a step through the list leaves the text the drawn one too.
  edit->Properties()->SetShowDescriptions(false);
  edit->SetEditValue(Variant(1));
  Focus(edit);
  // The step goes from position 0 to 1. The entry moves even though the new item's description is
  // not shown, and the text stays empty until descriptions are on again.
  Key(win::VK_DOWN);
  EXPECT_EQ(edit->ItemIndex(), 1);
  EXPECT_EQ(edit->Text(), u"");
  edit->Properties()->SetShowDescriptions(true);
  Process();
  EXPECT_EQ(edit->Text(), u"Gasoline");
  EXPECT_EQ(edit->ViewInfo()->Text, u"Gasoline");
}

// A value set in code that moves the list's entry is a click; one that
// leaves it in place is none.
TEST_F(ImageComboControl, AValueSetInCodeThatMovesTheEntryIsAClick) {
  TcxImageComboBox* edit = PlaceCombo();
  edit->SetEditValue(Variant(1));
  Process();
  int clicks = 0;
  edit->SetOnClick(rtl::TNotifyEvent::fromClosure(edit, [&](rtl::TObject*) { ++clicks; }));
  struct Case {
    Variant value;
    int itemIndex;
    int clicks;
  };
  // The click counts add up over the rows. From 0 to 2 is the first click and the same value again
  // adds none; 2 to 1 is the second and 1 to -1 the third. Null leaves the entry at -1 and adds
  // none, and -1 to 0 is the fourth.
  const Case cases[] = {{Variant(3.5), 2, 1},
                        {Variant(3.5), 2, 1},
                        {Variant(2), 1, 2},
                        {Variant(String(u"2")), -1, 3},
                        {rtl::Null(), -1, 3},
                        {Variant(1), 0, 4}};
  for (const Case& c : cases) {
    edit->SetEditValue(c.value);
    Process();
    EXPECT_EQ(edit->ItemIndex(), c.itemIndex) << c.itemIndex;
    EXPECT_EQ(clicks, c.clicks) << c.itemIndex;
  }
}

// A double-buffered list draws each row on a bitmap first: the rows look
// exactly as drawn straight on the list.
TEST_F(ImageComboControl, BufferedRowsLookAsRowsDrawnDirectly) {
  TcxImageComboBox* edit = PlaceCombo();
  edit->SetEditValue(Variant(2));
  edit->DropDown();
  Process();
  ASSERT_TRUE(edit->DroppedDown());
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(edit->ImageLookupData()->List());
  ASSERT_NE(list, nullptr);
  const ui::TPoint origin = list->ClientToScreen(ui::TPoint{0, 0});
  const int width = list->ClientWidth(), height = list->GetHeight(3);
  ASSERT_GT(width, 0);
  // Invalidate marks the whole list for painting and Process lets the painting happen. Without
  // them the screenshot would show pixels from before DoubleBuffered was switched.
  const auto rows = [&] {
    list->Invalidate();
    Process();
    gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
    gdi::ImageBGRA part(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) part.at(x, y) = screen.at(origin.x + x, origin.y + y);
    return part;
  };
  // The comparison needs one picture of each kind. If the list were buffered from the start, it
  // would be compared with itself and always agree.
  ASSERT_FALSE(list->DoubleBuffered());
  const gdi::ImageBGRA direct = rows();
  list->SetDoubleBuffered(true);
  const gdi::ImageBGRA buffered = rows();
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) differing += (direct.at(x, y) & 0xFFFFFFu) != (buffered.at(x, y) & 0xFFFFFFu);
  EXPECT_EQ(differing, 0);
  // The rows are there: the selected second row's image is green in its
  // box at the left, the third row's blue.
  const int row0 = list->GetItemHeight(0), row1 = list->GetItemHeight(1);
  // The image box starts 2 from the list's left edge and is 20 wide, so its middle is at 12. With
  // rows 18 high, the middle of the second is at 18 + 9 = 27 and that of the third at 36 + 9 = 45.
  EXPECT_EQ(buffered.at(2 + 10, row0 + row1 / 2) & 0xFFFFFFu, kGreen);
  EXPECT_EQ(buffered.at(2 + 10, row0 + row1 + list->GetItemHeight(2) / 2) & 0xFFFFFFu, kBlue);
  edit->CloseUp(editors::TcxEditCloseUpReason::crCancel);
  Process();
}

TEST_F(ImageComboControl, ListWidthsCountTheImageAndTheScrollBar) {
  TcxImageComboBox* edit = PlaceCombo();
  auto large = Squares(32, 32);
  edit->Properties()->SetLargeImages(large.get());
  edit->DropDown();
  Process();
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(edit->ImageLookupData()->List());
  ASSERT_NE(list, nullptr);
  const int widest = core::cxTextWidth(list->Font(), u"Kerosene");
  // The scroll bar's width is a system setting, so it is asked for and not written as a number.
  const int scrollBar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  struct Case {
    bool large;
    int rows;
    int width;
  };
  // With large images a row needs 32 + 8 beside the widest description; without images only 4. In
  // the last case two visible rows for three items bring a scroll bar, whose width is added.
  const Case cases[] = {{true, 8, 32 + 8 + widest}, {false, 8, 4 + widest}, {true, 2, 32 + 8 + widest + scrollBar}};
  for (const Case& c : cases) {
    // Both lists are switched together. If only the large one were removed, the rows would fall
    // back to the small images and the width without images would not be measured.
    edit->Properties()->SetLargeImages(c.large ? large.get() : nullptr);
    edit->Properties()->SetImages(c.large ? images_.get() : nullptr);
    edit->Properties()->SetDropDownRows(c.rows);
    EXPECT_EQ(list->GetMaxItemWidth(), c.width) << c.large << c.rows;
  }
  // The large images set the rows' height.
  edit->Properties()->SetLargeImages(large.get());
  // The large images are 32 high, so the least height is 34 and not the 18 the small ones would
  // give.
  EXPECT_EQ(list->GetItemHeight(0), std::max(core::cxTextHeight(list->Font()) + 2, 34));
  edit->CloseUp(editors::TcxEditCloseUpReason::crCancel);
  Process();
  // TearDown detaches only the small images, so the large list, a local of this test, has to be
  // detached here.
  edit->Properties()->SetLargeImages(nullptr);
}

TEST_F(ImageComboControl, MultiLineRowsTakeTheEditorsWidthAndGrow) {
  TcxImageComboBox* edit = PlaceCombo(120);
  edit->Properties()->SetMultiLineText(true);
  edit->Properties()->Items()->Items(1)->SetDescription(u"Gasoline with ethanol blended for the summer season");
  edit->DropDown();
  Process();
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_EQ(edit->PopupWindow()->Width(), edit->Width());
  auto* list = dynamic_cast<TcxImageComboBoxListBox*>(edit->ImageLookupData()->List());
  ASSERT_NE(list, nullptr);
  const int line = core::cxTextHeight(list->Font());
  // The rows the list shows are the heights measured for its own width.
  for (int i = 0; i < 3; ++i) {
    // The height is asked from the native list box by message, because that is what the screen
    // shows. It must agree with the height the list class computes, or rows would be cut off or
    // leave gaps.
    const int shown = int(win::SendMessageW(list->Handle(), win::LB_GETITEMHEIGHT, win::WPARAM(i), 0));
    EXPECT_EQ(shown, list->GetItemHeight(i)) << i;
  }
  EXPECT_GE(list->GetItemHeight(1), 3 * line);
  EXPECT_LT(list->GetItemHeight(0), 2 * line + 2);
  // Wrapped rows ask for no width of their own; the list takes the editor's width and the text has
  // to fit in it.
  EXPECT_EQ(list->GetItemWidth(1), 0);
  // All three rows show, with no room lost to a scroll bar.
  EXPECT_EQ(list->GetHeight(3), list->GetItemHeight(0) + list->GetItemHeight(1) + list->GetItemHeight(2));
  EXPECT_GE(list->ClientHeight(), list->GetHeight(3));
  // Two rows of three leave room for the scroll bar: they are measured for
  // the editor's width less the bar, and the long one wraps more.
  core::TcxScreenCanvas canvas;
  // The list's own font is used, so this separate measurement breaks the lines where the list
  // does.
  canvas.SetFont(list->Font());
  const int width = list->MultiLineWidth();
  const int bar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  int twoRows = 0;
  // The rows are measured again by hand at the width less the scroll bar. Measured at the full
  // width the long description could take fewer lines, and two visible rows would be given too
  // little height.
  for (int i = 0; i < 2; ++i) twoRows += cxImageComboItemHeight(&canvas, edit->Properties(), i, width - bar);
  EXPECT_EQ(list->GetHeight(2), twoRows);
  // The width for wrapping is the editor's width less the popup's borders on the left and right.
  EXPECT_EQ(width, edit->Width() - edit->PopupWindow()->GetViewInfo()->GetClientExtent().left -
                       edit->PopupWindow()->GetViewInfo()->GetClientExtent().right);
  edit->CloseUp(editors::TcxEditCloseUpReason::crCancel);
  Process();
}

// ---- the filter row ---------------------------------------------------------------------

class ImageComboFilter : public editorstest::EditorsTest {
 protected:
  // No properties object is kept here, unlike in the cell fixture: each test makes its own, and
  // the stream tests below build on this class just for the started units.
  ImageComboFilter() { StartValueEditorUnits(); }
  ~ImageComboFilter() override { StopValueEditorUnits(); }
};

TEST_F(ImageComboFilter, HelperOffersEqualityAndBlanksAndKeepsTheFixedList) {
  using FCO = editors::TcxFilterControlOperator;
  const TcxFilterImageComboBoxHelper* helper = TcxFilterImageComboBoxHelper::Instance();
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxImageComboBoxProperties::classInfo()), helper);
  EXPECT_EQ(helper->GetFilterEditClass().Info, &TcxImageComboBox::classInfo());
  // The unit takes its helper back when it stops.
  cxImageComboBoxUnitStop();
  EXPECT_NE(editors::FilterEditsController()->FindHelper(&TcxImageComboBoxProperties::classInfo()), helper);
  // The unit is started again so that the fixture's destructor stops a running unit, and the
  // helper must come back as the same single instance.
  cxImageComboBoxUnitStart();
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxImageComboBoxProperties::classInfo()), helper);
  Owned<TcxImageComboBoxProperties> column{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
  struct Case {
    FCO op;
    bool plain, extended;
  };
  // The list operators belong to the extended set only. Less, like and between are offered in
  // neither, though two of the values are numbers.
  const Case cases[] = {{FCO::fcoEqual, true, true},     {FCO::fcoNotEqual, true, true},
                        {FCO::fcoBlanks, true, true},    {FCO::fcoNonBlanks, true, true},
                        {FCO::fcoInList, false, true},   {FCO::fcoNotInList, false, true},
                        {FCO::fcoLess, false, false},    {FCO::fcoLike, false, false},
                        {FCO::fcoBetween, false, false}};
  const auto plain = helper->GetSupportedFilterOperators(column.get(), nullptr, false);
  const auto extended = helper->GetSupportedFilterOperators(column.get(), nullptr, true);
  for (const Case& c : cases) {
    EXPECT_EQ(plain.contains(c.op), c.plain) << int(c.op);
    EXPECT_EQ(extended.contains(c.op), c.extended) << int(c.op);
  }
  // The filter row's editor has the column's items, a fixed list and
  // descriptions, whatever the column says.
  AddFuels(column.get());
  // The column gets the opposite of what the filter editor must end up with. Plain copying would
  // carry both false settings over and fail the checks below.
  column->SetShowDescriptions(false);
  column->SetImmediateDropDownWhenKeyPressed(false);
  Owned<TcxImageComboBoxProperties> filter{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
  helper->InitializeProperties(filter.get(), column.get(), true);
  EXPECT_EQ(filter->DropDownListStyle(), editors::TcxEditDropDownListStyle::lsFixedList);
  EXPECT_TRUE(filter->ImmediateDropDownWhenKeyPressed());
  EXPECT_TRUE(filter->ShowDescriptions());
  ASSERT_EQ(filter->Items()->Count(), 3);
  EXPECT_EQ(filter->Items()->Items(2)->Description(), u"Kerosene");
}

TEST_F(ImageComboFilter, ItemsAddedInOneUpdateTellTheEditorOnce) {
  Owned<TcxImageComboBoxProperties> p{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
  int changes = 0;
  p->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(p.get(), [&](rtl::TObject*) { ++changes; });
  // Each of the three items is added and then changed by three setters. Inside the update none of
  // these steps signals; EndUpdate sends a single signal for all of them.
  p->Items()->BeginUpdate();
  AddFuels(p.get());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(p->Items()->Count(), 3);
  p->Items()->EndUpdate();
  EXPECT_EQ(changes, 1);
  // The lookup items are a list apart from the items themselves. After the update they must have
  // followed, with the descriptions in the same order.
  ASSERT_EQ(p->LookupItems()->Count(), 3);
  EXPECT_EQ(p->LookupItems()->Strings(2), u"Kerosene");
}

// ---- form streams -----------------------------------------------------------------------

class ImageComboStreamHost : public ValueEditorStreamHost<TcxImageComboBoxProperties> {
  RTL_CLASS(ImageComboStreamHost, rtl::TComponent)

 public:
  using ValueEditorStreamHost::ValueEditorStreamHost;
  // The settings are streamed under the name given here, so writer and reader both go through this
  // one entry, the getter for writing and the setter for reading.
  static void Published(rtl::PropTable<ImageComboStreamHost>& p) {
    p.Object("Properties", &ImageComboStreamHost::Properties, &ImageComboStreamHost::SetProperties);
  }
};

// The class is registered while the program's static objects are set up, before any test runs. The
// constant exists for that effect alone, hence maybe_unused.
[[maybe_unused]] const bool kImageComboStreamHostRegistered = [] {
  rtl::RegisterClass(ImageComboStreamHost::classInfo());
  return true;
}();

class ImageComboStream : public ImageComboFilter {};

TEST_F(ImageComboStream, ItemsAndSettingsComeBackAndDefaultsStayOut) {
  Owned<ImageComboStreamHost> plain{rtl::Create<ImageComboStreamHost>(nullptr)};
  Owned<ImageComboStreamHost> plainBack{rtl::Create<ImageComboStreamHost>(nullptr)};
  const std::string plainBytes = valueEditorRoundTrip(plain.get(), plainBack.get());
  // Property names stand as plain text in the stream, so a search of the bytes shows whether a
  // setting was written. An untouched object must write none of these five.
  for (const char* name : {"ShowDescriptions", "ImageAlign", "MultiLineText", "DefaultImageIndex", "DropDownRows"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name;
  EXPECT_EQ(plainBack->Properties()->DropDownListStyle(), editors::TcxEditDropDownListStyle::lsFixedList);

  Owned<ImageComboStreamHost> host{rtl::Create<ImageComboStreamHost>(nullptr)};
  TcxImageComboBoxProperties* p = host->Properties();
  struct Item {
    const char16_t* description;
    Variant value;
    int imageIndex;
    rtl::NativeInt tag;
  };
  // The values cover an integer, a text, a double and Null, since each type must come back as
  // itself. The image index -1 and a negative tag are among them because they are easily lost or
  // confused with a default.
  const Item items[] = {{u"Diesel", Variant(1), 0, 0},
                        {u"One as text", Variant(String(u"1")), -1, 7},
                        {u"Half", Variant(2.5), 2, 0},
                        {u"Nothing", rtl::Null(), -1, -3}};
  for (const Item& it : items) {
    TcxImageComboBoxItem* item = p->Items()->Add();
    item->SetDescription(it.description);
    item->SetValue(it.value);
    item->SetImageIndex(it.imageIndex);
    item->SetTag(it.tag);
  }
  p->SetImageAlign(TcxImageAlign::iaRight);
  p->SetShowDescriptions(false);
  p->SetMultiLineText(true);
  p->SetDefaultImageIndex(1);
  p->SetDefaultDescription(u"(none)");
  p->SetDropDownRows(4);
  Owned<ImageComboStreamHost> back{rtl::Create<ImageComboStreamHost>(nullptr)};
  // The reading editor has its images already: a new item would take its
  // position as image index unless the stream says otherwise.
  auto images = Squares();
  // The list holds three images, so the second item would take 1 as its image index when it is
  // added. Its stored index is -1, and it comes back as -1 only if that value is in the stream and
  // read after the item is created.
  back->Properties()->SetImages(images.get());
  valueEditorRoundTrip(host.get(), back.get());
  TcxImageComboBoxProperties* q = back->Properties();
  ASSERT_EQ(q->Items()->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const TcxImageComboBoxItem* item = q->Items()->Items(i);
    EXPECT_EQ(item->Description(), String(items[i].description)) << i;
    EXPECT_EQ(rtl::VarType(item->Value()), rtl::VarType(items[i].value)) << i;
    // For Null the types compared just above settle the matter, so the check does not depend on
    // how two Null variants compare.
    EXPECT_TRUE(rtl::VarIsNull(items[i].value) || item->Value() == items[i].value) << i;
    EXPECT_EQ(item->ImageIndex(), items[i].imageIndex) << i;
    EXPECT_EQ(item->Tag(), items[i].tag) << i;
  }
  EXPECT_EQ(q->FindItemByValue(Variant(String(u"1"))), q->Items()->Items(1));
  EXPECT_EQ(q->ImageAlign(), TcxImageAlign::iaRight);
  EXPECT_FALSE(q->ShowDescriptions());
  EXPECT_TRUE(q->MultiLineText());
  EXPECT_EQ(q->DefaultImageIndex(), 1);
  EXPECT_EQ(q->DefaultDescription(), u"(none)");
  EXPECT_EQ(q->DropDownRows(), 4);
  // The images were declared after back and are destroyed before it, so they are detached first.
  q->SetImages(nullptr);
}

}  // namespace
}  // namespace editors_ext::testing
