// The image combo box's properties: exact value matching, the display value
// with and without descriptions, the default image index of new items, the
// image lists' change and free notifications, Assign, the supported
// operations, the drop-down rows' heights and registration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "platform/ui/image_list.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using O = editors::TcxEditSupportedOperation;

// An image list of ACount images of AWidth x AHeight.
std::unique_ptr<ui::TCustomImageList> MakeImages(int ACount, int AWidth = 16, int AHeight = 16) {
  // One strip as wide as all the images goes in with a single Add, and the list cuts it by its own
  // image width: three images of 16 x 16 come from a bitmap of 48 x 16. Nothing is painted on it,
  // so these lists serve only tests of counts and sizes.
  auto list = std::make_unique<ui::TCustomImageList>(AWidth, AHeight);
  ui::TBitmap strip;
  strip.SetPixelFormat(ui::pf32bit);
  strip.SetSize(AWidth * ACount, AHeight);
  list->Add(&strip, nullptr);
  return list;
}

// The members are built before the constructor's body and destroyed after the destructor's body.
// So props exists before the units start and still lives when they stop; a test must leave nothing
// attached to it that dies earlier.
class ImageComboProperties : public editorstest::EditorsTest {
 protected:
  ImageComboProperties() { StartValueEditorUnits(); }
  ~ImageComboProperties() override { StopValueEditorUnits(); }

  // The image index is set last and explicitly, so it replaces whatever default the new item took
  // from its position in the image list. The returned item belongs to the collection; callers use
  // it only for further settings.
  TcxImageComboBoxItem* AddItem(const Variant& AValue, const String& ADescription, int AImageIndex) {
    TcxImageComboBoxItem* item = props->Items()->Add();
    item->SetValue(AValue);
    item->SetDescription(ADescription);
    item->SetImageIndex(AImageIndex);
    return item;
  }

  Owned<TcxImageComboBoxProperties> props{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
};

// The integer 1 stands at positions 0 and 3 and the text "1" at position 1, so a lookup must heed
// both the type and the order of the items.
TEST_F(ImageComboProperties, ValuesMatchOnlyInTypeAndValueAndTheFirstWins) {
  AddItem(Variant(1), u"One", 0);
  AddItem(Variant(String(u"1")), u"One as text", 1);
  AddItem(Variant(2.5), u"Two and a half", 2);
  AddItem(Variant(1), u"One again", 3);
  AddItem(Variant(std::nan("")), u"Not a number", 4);
  AddItem(rtl::VarArrayOf({Variant(1), Variant(String(u"x"))}), u"A list", 5);
  struct Case {
    Variant value;
    int item;  // -1: none
  };
  // The double 1.0 finds nothing, because the items holding 1 hold integers. A NaN equals no
  // number, itself included, yet the double NaN finds item 4 even with another payload, while a
  // float NaN is of another type. Arrays match element by element and in length: (1, "x") is
  // found, (1, "y") and (1) are not.
  const Case cases[] = {
      {Variant(1), 0},          {Variant(String(u"1")), 1}, {Variant(2.5), 2},
      {Variant(1.0), -1},       {rtl::Null(), -1},          {Variant(String(u"One")), -1},
      {Variant(2), -1},         {Variant(std::nan("1")), 4}, {Variant(float(std::nan(""))), -1},
      {rtl::VarArrayOf({Variant(1), Variant(String(u"x"))}), 5},
      {rtl::VarArrayOf({Variant(1), Variant(String(u"y"))}), -1},
      {rtl::VarArrayOf({Variant(1)}), -1},
  };
  for (const Case& c : cases) {
    TcxImageComboBoxItem* found = props->FindItemByValue(c.value);
    EXPECT_EQ(found ? found->Index() : -1, c.item) << rtl::VarType(c.value);
  }
}

TEST_F(ImageComboProperties, DisplayValueFollowsShowDescriptionsButDisplayTextNever) {
  // Two readings of one value are compared: the drawn text, which is empty while descriptions are
  // off, and the display text, which keeps the description or the default one in either case.
  AddItem(Variant(1), u"One", 4);
  props->SetDefaultDescription(u"(none)");
  props->SetDefaultImageIndex(7);
  struct Case {
    bool showDescriptions;
    Variant value;
    const char16_t* text;
    int imageIndex;
    const char16_t* displayText;
  };
  const Case cases[] = {
      {true, Variant(1), u"One", 4, u"One"},
      {true, Variant(String(u"1")), u"(none)", 7, u"(none)"},
      {false, Variant(1), u"", 4, u"One"},
      {false, rtl::Null(), u"", 7, u"(none)"},
  };
  for (const Case& c : cases) {
    props->SetShowDescriptions(c.showDescriptions);
    // Both results start with values no case expects. An empty text or an image index of 7 can
    // then come only from the call, not from a variable left as it was.
    String text = u"stale";
    int imageIndex = -2;
    props->GetImageComboBoxDisplayValue(c.value, text, imageIndex);
    EXPECT_EQ(text, String(c.text));
    EXPECT_EQ(imageIndex, c.imageIndex);
    EXPECT_EQ(props->GetDisplayText(c.value), String(c.displayText));
    Variant display;
    props->PrepareDisplayValue(c.value, display, false);
    EXPECT_EQ(rtl::VarToStr(display), String(c.displayText));
  }
}

// The lookup needs the whole description: "diesel" is found whatever its case, but the beginning
// "Diese" is not. With descriptions off, both searches fail and incremental search is withdrawn,
// while sorting by display text stays.
TEST_F(ImageComboProperties, TextSearchIgnoresCaseAndNeedsDescriptions) {
  AddItem(Variant(1), u"Diesel", 0);
  AddItem(Variant(2), u"Gasoline", 1);
  EXPECT_EQ(props->FindItemByText(u"GASOLINE"), props->Items()->Items(1));
  EXPECT_TRUE(props->FindLookupText(u"diesel"));
  EXPECT_FALSE(props->FindLookupText(u"Diese"));
  EXPECT_TRUE(props->GetSupportedOperations().contains(O::esoIncSearch));
  props->SetShowDescriptions(false);
  EXPECT_EQ(props->FindItemByText(u"Gasoline"), nullptr);
  EXPECT_FALSE(props->FindLookupText(u"Diesel"));
  EXPECT_FALSE(props->GetSupportedOperations().contains(O::esoIncSearch));
  EXPECT_TRUE(props->GetSupportedOperations().contains(O::esoSortingByDisplayText));
}

// Items 1 and 2 share their text and differ in the image, 0 against 1. Without a list they compare
// as equal, since no image could tell them apart on screen; with a list they differ.
TEST_F(ImageComboProperties, CompareDisplayValuesCountsImagesOnlyWithAList) {
  AddItem(Variant(1), u"Same", 0);
  AddItem(Variant(2), u"Same", 1);
  AddItem(Variant(3), u"same", 0);
  EXPECT_TRUE(props->CompareDisplayValues(Variant(1), Variant(2)));
  EXPECT_FALSE(props->CompareDisplayValues(Variant(1), Variant(3)));  // letter case counts
  auto images = MakeImages(2);
  props->SetImages(images.get());
  EXPECT_FALSE(props->CompareDisplayValues(Variant(1), Variant(2)));
  EXPECT_TRUE(props->CompareDisplayValues(Variant(1), Variant(1)));
  // The list is a local and dies before the fixture's props, so it is detached while both still
  // exist.
  props->SetImages(nullptr);
}

TEST_F(ImageComboProperties, NewItemTakesItsPositionAsImageWhenTheListHoldsIt) {
  struct Case {
    int imageCount;  // 0: no list
    int third;
  };
  // The third item stands at position 2, which the list must hold to become its image index. Five
  // or three images do, as three cover 0 to 2; two images end at 1 and no list holds nothing, so
  // both give -1.
  const Case cases[] = {{5, 2}, {3, 2}, {2, -1}, {0, -1}};
  for (const Case& c : cases) {
    Owned<TcxImageComboBoxProperties> p{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
    std::unique_ptr<ui::TCustomImageList> images = c.imageCount ? MakeImages(c.imageCount) : nullptr;
    p->SetImages(images.get());
    p->Items()->Add();
    p->Items()->Add();
    EXPECT_EQ(p->Items()->Add()->ImageIndex(), c.third) << c.imageCount;
    p->SetImages(nullptr);
  }
}

TEST_F(ImageComboProperties, ItemAndListChangesSignalAndAFreedListIsDropped) {
  int changes = 0;
  props->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(props.get(), [&](rtl::TObject*) { ++changes; });
  TcxImageComboBoxItem* item = AddItem(Variant(1), u"A", 0);
  // Adding and filling the item has already signalled, so the count starts again here and the next
  // expectation sees the new description alone.
  changes = 0;
  item->SetDescription(u"B");
  EXPECT_EQ(changes, 1);
  item->SetValue(Variant(1));  // the same: no change
  EXPECT_EQ(changes, 1);
  item->SetValue(Variant(String(u"1")));  // another type is another value
  EXPECT_EQ(changes, 2);
  {
    auto images = MakeImages(2);
    auto large = MakeImages(2, 32, 32);
    props->SetImages(images.get());
    props->SetLargeImages(large.get());
    // With both lists set, the drop-down list takes the large one. The small list is still
    // listened to, as clearing it further down shows.
    EXPECT_EQ(props->ListImages(), large.get());
    changes = 0;
    large->Clear();
    // At least one signal is asked for, not exactly one: what matters is that the change is heard,
    // not how many steps the list reports for it.
    EXPECT_GE(changes, 1);
    changes = 0;
    images->Clear();
    EXPECT_GE(changes, 1);
  }
  // Both lists were freed at the end of the block while still attached. The null pointers show
  // that props let go of each by itself, without a call to SetImages.
  EXPECT_EQ(props->Images(), nullptr);
  EXPECT_EQ(props->LargeImages(), nullptr);
  EXPECT_EQ(props->ListImages(), nullptr);
}

// Each setting is moved away from the value a new object has before Assign, so a setting that was
// not copied would show up in the copy.
TEST_F(ImageComboProperties, AssignCopiesItemsAndSettingsAndTheListIsFixed) {
  EXPECT_EQ(props->DropDownListStyle(), editors::TcxEditDropDownListStyle::lsFixedList);
  EXPECT_EQ(props->DropDownRows(), 8);
  auto images = MakeImages(3);
  AddItem(Variant(7), u"Seven", 2)->SetTag(42);
  props->SetImages(images.get());
  props->SetImageAlign(TcxImageAlign::iaRight);
  props->SetShowDescriptions(false);
  props->SetMultiLineText(true);
  props->SetDefaultImageIndex(1);
  props->SetDefaultDescription(u"?");
  Owned<TcxImageComboBoxProperties> copy{rtl::Create<TcxImageComboBoxProperties>(nullptr)};
  copy->Assign(props.get());
  ASSERT_EQ(copy->Items()->Count(), 1);
  const TcxImageComboBoxItem* item = copy->Items()->Items(0);
  EXPECT_EQ(item->Description(), u"Seven");
  EXPECT_EQ(item->ImageIndex(), 2);
  EXPECT_EQ(item->Tag(), 42);
  EXPECT_EQ(rtl::VarType(item->Value()), rtl::varInteger);
  // The copy points to the same image list and does not get one of its own. Two properties objects
  // therefore refer to the local list, and both are detached at the end.
  EXPECT_EQ(copy->Images(), images.get());
  EXPECT_EQ(copy->ImageAlign(), TcxImageAlign::iaRight);
  EXPECT_FALSE(copy->ShowDescriptions());
  EXPECT_TRUE(copy->MultiLineText());
  EXPECT_EQ(copy->DefaultImageIndex(), 1);
  EXPECT_EQ(copy->DefaultDescription(), u"?");
  copy->SetImages(nullptr);
  props->SetImages(nullptr);
}

TEST_F(ImageComboProperties, MultiLineRowsGrowWithTheWrappedDescription) {
  editorstest::Paper paper(10, 10);
  core::TcxCanvas* canvas = paper.c();
  AddItem(Variant(1), u"Short", 0);
  AddItem(Variant(2), u"A long description that cannot fit on one line of a narrow list", 1);
  auto images = MakeImages(2, 16, 24);
  props->SetImages(images.get());
  // The height of one line depends on the font, so the expected heights are built from it. The
  // images are 24 high, which with 2 added makes 26 the least height of a row.
  const int line = canvas->TextHeight(u"Wg");
  // One line, or the image + 2 when that is higher.
  EXPECT_EQ(cxImageComboItemHeight(canvas, props.get(), 0, 120), std::max(line + 2, 26));
  EXPECT_EQ(cxImageComboItemHeight(canvas, props.get(), 1, 120), std::max(line + 2, 26));
  props->SetMultiLineText(true);
  EXPECT_EQ(cxImageComboItemHeight(canvas, props.get(), 0, 120), std::max(line + 2, 26));
  const int wrapped = cxImageComboItemHeight(canvas, props.get(), 1, 120);
  EXPECT_GE(wrapped, 3 * line + 2);
  // Wider lists wrap less; no room left beside the image falls back to one line.
  EXPECT_LT(cxImageComboItemHeight(canvas, props.get(), 1, 400), wrapped);
  // The box of a 16 wide image takes 20, so a list 20 wide leaves 20 - 2 - 20 = -2 for the text.
  // Wrapping to that width has no meaning, hence the single line's height.
  EXPECT_EQ(cxImageComboItemHeight(canvas, props.get(), 1, 20), std::max(line + 2, 26));
  props->SetImages(nullptr);
}

// Three 16x16 squares: red, green, blue.
std::unique_ptr<ui::TCustomImageList> ColouredImages() {
  auto list = std::make_unique<ui::TCustomImageList>(16, 16);
  ui::TBitmap strip;
  strip.SetPixelFormat(ui::pf24bit);
  strip.SetSize(48, 16);
  // clLime is the full green 0x00FF00; clGreen is a darker one and would not equal the colour the
  // tests look for.
  const ui::TColor colours[] = {ui::clRed, ui::clLime, ui::clBlue};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->FillRect(ui::TRect{i * 16, 0, i * 16 + 16, 16});
  }
  list->Add(&strip, nullptr);
  return list;
}

// The rows are measured and drawn with the same canvas, font and width. A different font between
// cxImageComboItemHeight and cxImageComboDrawItem would make the drawn text disagree with the
// height reserved for it.
TEST_F(ImageComboProperties, MultiLineListRowsDrawImagesAndWrappedDescriptions) {
  constexpr int kWidth = 150;
  const char16_t* descriptions[] = {u"Diesel", u"Gasoline with ethanol blended for the summer season",
                                    u"Liquefied petroleum gas"};
  for (int i = 0; i < 3; ++i) AddItem(Variant(i + 1), descriptions[i], i);
  auto images = ColouredImages();
  props->SetImages(images.get());
  props->SetMultiLineText(true);
  editorstest::Paper page(kWidth, 160);
  core::TcxCanvas* canvas = page.c();
  canvas->Font()->SetName(u"DejaVu Sans");
  canvas->Font()->SetSize(8);
  canvas->Font()->SetColor(ui::clBlack);
  const int line = canvas->TextHeight(u"Wg");
  const std::uint32_t colours[] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
  int y = 0;
  for (int i = 0; i < 3; ++i) {
    const int height = cxImageComboItemHeight(canvas, props.get(), i, kWidth);
    const ui::TRect row{0, y, kWidth, y + height};
    const TcxImageComboItemLayout layout = cxImageComboDrawItem(canvas, props.get(), i, row, ui::clWindow);
    // The image box at the left, 20 wide, the image in its middle.
    EXPECT_EQ(layout.ImageBox.right - layout.ImageBox.left, 20) << i;
    // The box is 20 wide and starts at 0, so x = 10 in the middle of the row's height lies inside
    // the image however tall the wrapped text makes the row.
    EXPECT_EQ(page.At(10, (row.top + row.bottom) / 2), colours[i]) << i;
    EXPECT_EQ(layout.TextRect.left, 20);
    EXPECT_FALSE(core::cxRectIsEmpty(page.Ink(layout.TextRect))) << i;
    // The text of the row, wrapped to the room beside the image.
    ui::TRect measured{0, 0, kWidth - 2 - 20, 0};
    canvas->TextExtent(String(descriptions[i]), measured, core::cxWordBreak | core::cxExpandTabs);
    // The text has 150 - 2 - 20 = 128 pixels to wrap in. The row is that text's height plus 2, but
    // no less than 18, the 16 high image plus 2.
    EXPECT_EQ(height, std::max(core::cxRectHeight(measured) + 2, 18)) << i;
    if (i == 1) { EXPECT_GE(height, 3 * line); }  // the long one takes three lines or more
    if (i == 0) { EXPECT_LT(height, 2 * line); }
    y += height;
  }
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "image_combo_list_multiline", {16, 40});
  props->SetImages(nullptr);
}

// In a row 100 wide the box is 0 to 20 at the left, 80 to 100 at the right, and the whole row
// without descriptions. The image is looked for at the middle of each: 10, 90 and 50. The item's
// empty description keeps text out of those places.
TEST_F(ImageComboProperties, RowImageBoxFollowsAlignmentAndTakesTheRowWithoutDescriptions) {
  auto images = ColouredImages();
  props->SetImages(images.get());
  AddItem(Variant(1), u"", 0);
  editorstest::Paper page(100, 20);
  const ui::TRect row{0, 0, 100, 20};
  struct Case {
    TcxImageAlign align;
    bool showDescriptions;
    int boxLeft, boxRight;
  };
  const Case cases[] = {{TcxImageAlign::iaLeft, true, 0, 20},
                        {TcxImageAlign::iaRight, true, 80, 100},
                        {TcxImageAlign::iaLeft, false, 0, 100}};
  for (const Case& c : cases) {
    props->SetImageAlign(c.align);
    props->SetShowDescriptions(c.showDescriptions);
    const TcxImageComboItemLayout layout = cxImageComboDrawItem(page.c(), props.get(), 0, row, ui::clWhite);
    EXPECT_EQ(layout.ImageBox.left, c.boxLeft);
    EXPECT_EQ(layout.ImageBox.right, c.boxRight);
    const int centre = (c.boxLeft + c.boxRight) / 2;
    EXPECT_EQ(page.At(centre, 10), 0xFF0000u);
  }
  props->SetImages(nullptr);
}

TEST_F(ImageComboProperties, TheEditorMapsItsListPositionToTheItemsValue) {
  Owned<TcxImageComboBox> edit{rtl::Create<TcxImageComboBox>(nullptr)};
  TcxImageComboBoxProperties* p = edit->Properties();
  const char16_t* descriptions[] = {u"Diesel", u"Gasoline", u"Kerosene"};
  // The integer 1 and the text "1" look alike but are different values. They show that the editor
  // hands back the item's own value with its type, not something made from the text.
  const Variant values[] = {Variant(1), Variant(String(u"1")), Variant(3.5)};
  for (int i = 0; i < 3; ++i) {
    TcxImageComboBoxItem* item = p->Items()->Add();
    item->SetValue(values[i]);
    item->SetDescription(descriptions[i]);
  }
  ASSERT_EQ(p->Items()->Count(), 3);
  EXPECT_EQ(p->Items()->Items(2)->Description(), u"Kerosene");
  for (int i = 0; i < 3; ++i) {
    edit->SetItemIndex(i);
    const Variant value = edit->EditValue();
    // The type is checked apart from the value, so an integer 1 returned for the text "1" would be
    // noticed even if == converted between the two.
    EXPECT_EQ(rtl::VarType(value), rtl::VarType(values[i])) << i;
    EXPECT_TRUE(value == values[i]) << i;
    EXPECT_EQ(edit->Text(), String(descriptions[i])) << i;
  }
  // The lookup key is a position in the list, here 0 to 2. The keys -1 and 3 lie just outside on
  // either side and give Null instead of reaching past the items.
  EXPECT_TRUE(rtl::VarIsNull(edit->LookupKeyToEditValue(Variant(-1))));
  EXPECT_TRUE(rtl::VarIsNull(edit->LookupKeyToEditValue(Variant(3))));
  EXPECT_EQ(p->GetContainerClass().Info, &TcxImageComboBox::classInfo());
}

TEST_F(ImageComboProperties, TheUnitRegistersTheKindAndTheRepositoryItem) {
  core::TcxRegisteredClasses* kinds = editors::GetRegisteredEditProperties();
  // The kind is found by the identity of its class, not by name. If the class were not registered,
  // the description would stay empty and the comparison below would fail.
  String description;
  for (int i = 0; i < kinds->Count(); ++i)
    if (kinds->Items(i) == &TcxImageComboBoxProperties::classInfo()) description = kinds->Descriptions(i);
  EXPECT_EQ(description, u"ImageComboBox");
  EXPECT_EQ(editors::GetEditContainerClass(&TcxImageComboBoxProperties::classInfo()).Info,
            &TcxImageComboBox::classInfo());
  Owned<TcxEditRepositoryImageComboBoxItem> repo{rtl::Create<TcxEditRepositoryImageComboBoxItem>(nullptr)};
  ASSERT_NE(repo->Properties(), nullptr);
  EXPECT_TRUE(repo->Properties()->InheritsFrom(&TcxImageComboBoxProperties::classInfo()));
}

}  // namespace
}  // namespace editors_ext::testing
