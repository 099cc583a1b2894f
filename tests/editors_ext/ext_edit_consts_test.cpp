// The value editors' texts and colour tables, and the shared value checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "lib/core/cxFormats.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCore.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxExtEditUtils.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/bitmap.h"
#include "platform/win/headless.h"

namespace editors_ext::testing {
namespace {

// Starts and stops are counted: after two starts the first stop leaves the group in place and the
// second takes it out. GetProductIndexByName answers a negative number for a group that is not
// there.
TEST(ExtEditConsts, GroupRegisteredByTheFirstStartAndDroppedByTheLastStop) {
  core::TdxResourceStringsRepository* repository = core::dxResourceStringsRepository();
  // A start left without its stop earlier in the same process fails here, before it can spoil the
  // count below.
  ASSERT_LT(repository->GetProductIndexByName(kExtEditorsProductName), 0);
  cxExtEditConstsUnitStart();
  cxExtEditConstsUnitStart();
  const int index = repository->GetProductIndexByName(kExtEditorsProductName);
  // An assertion that ends the test, since a negative index must not reach Products.
  ASSERT_GE(index, 0);
  core::TdxProductResourceStrings* product = repository->Products(index);
  // The count is exact, so adding or removing a text in the group means changing this number too.
  EXPECT_EQ(product->ResStringsCount(), 43);
  // Addresses are compared, not texts: a lookup by name must lead to the same resource constant
  // that the code refers to directly.
  EXPECT_EQ(product->FindResString(u"scxSEditRepositoryTrackBarItem"), &scxSEditRepositoryTrackBarItem);
  EXPECT_EQ(product->FindResString(u"cxSEditRichEditSelectAllCaption"), &cxSEditRichEditSelectAllCaption);
  EXPECT_EQ(product->FindResString(u"cxSCheckControlIncorrectItemCount"), &cxSCheckControlIncorrectItemCount);
  // The base editors keep their own group.
  EXPECT_NE(rtl::String(kExtEditorsProductName), rtl::String(u"EditorsLibrary"));

  cxExtEditConstsUnitStop();
  EXPECT_GE(repository->GetProductIndexByName(kExtEditorsProductName), 0);
  cxExtEditConstsUnitStop();
  EXPECT_LT(repository->GetProductIndexByName(kExtEditorsProductName), 0);
  cxExtEditConstsUnitStop();  // an extra stop changes nothing
  EXPECT_LT(repository->GetProductIndexByName(kExtEditorsProductName), 0);

  // The program's list of units starts the same group, before the
  // editors that use its texts.
  core::TdxLibraryUnitList units = cxEditorsExtLibraryUnits();
  // The texts come first; the editors' units follow.
  ASSERT_GE(units.size(), 1u);
  // Units are started in list order, so the first place guarantees that the texts are registered
  // before a later unit starts.
  EXPECT_STREQ(units[0].Name, "cxExtEditConsts");
  // The picture classes and the camera manager are freed by their units.
  std::set<std::string> names;
  // A set, because only the presence of these units matters here and not their place in the list.
  for (const core::TdxLibraryUnit& unit : units) names.insert(unit.Name);
  EXPECT_TRUE(names.count("cxImage"));
  EXPECT_TRUE(names.count("dxCameraControl"));
}

TEST(ExtEditConsts, TextsAsShown) {
  // The expected text has a no-break space after its first word; an ordinary space there would
  // fail the comparison.
  EXPECT_EQ(core::cxGetResourceString(&cxSCheckControlIncorrectItemCount),
            rtl::String(u"The\u00A0number of items cannot be greater than 64, if the EditValueFormat is cvfInteger"));
  EXPECT_EQ(core::cxGetResourceString(&cxSEditRichEditCutCaption), rtl::String(u"Cu&t"));
  EXPECT_EQ(core::cxGetResourceString(&cxSEditCheckGroupCaptionStateDelimiter), rtl::String(u": "));
  // Registration captions carry a short name and a description split at the bar.
  for (TcxResourceStringID caption :
       {&scxSEditRepositoryLabelItem, &scxSEditRepositoryTrackBarItem, &scxSEditRepositoryRichEditItem}) {
    const std::u16string text(caption->Text);
    // One bar gives exactly two parts. With none the description would be missing, and with two
    // there would be a part too many.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'|'), 1) << rtl::StringToUtf8(text);
  }
}

TEST(ExtEditConsts, ColourTables) {
  // The size is settled first because the checks below index the table: 52 names make 0 to 51 the
  // valid positions.
  ASSERT_EQ(cxPlatformColorNames().size(), 52u);
  EXPECT_EQ(std::u16string(cxPlatformColorNames().front()), u"clBlack");
  EXPECT_EQ(std::u16string(cxPlatformColorNames()[29]), u"clDefault");
  EXPECT_EQ(std::u16string(cxPlatformColorNames().back()), u"clWindowText");
  ASSERT_EQ(cxHTML4ColorNames().size(), 16u);
  // A check on a position pins the order of the table, which a check on its contents alone would
  // miss.
  EXPECT_EQ(std::u16string(cxHTML4ColorNames()[1]), u"Silver");
  EXPECT_EQ(std::u16string(cxHTML4ColorNames().back()), u"Aqua");

  ASSERT_EQ(cxX11ColorNames().size(), 140u);
  ASSERT_EQ(cxX11OrderedColorNames().size(), 140u);
  EXPECT_EQ(std::u16string(cxX11ColorNames().front()), u"AliceBlue");
  EXPECT_EQ(std::u16string(cxX11ColorNames().back()), u"YellowGreen");
  EXPECT_EQ(std::u16string(cxX11OrderedColorNames().front()), u"LightPink");
  EXPECT_EQ(std::u16string(cxX11OrderedColorNames().back()), u"Black");
  // Alphabetical (case-insensitively) and the same names as the hue order.
  std::set<std::u16string> alphabetical, byHue;
  // The empty string sorts before every non-empty name, so the first pass needs no special case.
  std::u16string previous;
  int greys = 0;
  for (const char16_t* name : cxX11ColorNames()) {
    std::u16string lower(name);
    // Only A to Z are lowered, by adding 32: 'A' is 65 and becomes 97, 'a'.
    for (char16_t& c : lower) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
    // The comparison is strict, so a name repeated next to itself fails as well as one out of
    // order.
    EXPECT_LT(previous, lower);
    previous = lower;
    alphabetical.insert(name);
    if (lower.find(u"grey") != std::u16string::npos) ++greys;
  }
  for (const char16_t* name : cxX11OrderedColorNames()) byHue.insert(name);
  // Strict ascent makes the 140 alphabetical names distinct. Equal sets then mean that the 140
  // entries in hue order hold no duplicate either.
  EXPECT_EQ(alphabetical, byHue);
  // The counter shows that a single name is spelled with "grey", and the next check says which one
  // it is.
  EXPECT_EQ(greys, 1);
  EXPECT_EQ(alphabetical.count(u"LightGrey"), 1u);
}

TEST(ExtEditUtils, IsVarEmpty) {
  // Unassigned and Null both count as empty, while zero and an empty string are values. A caller
  // that wants to catch blank text must test for it separately.
  EXPECT_TRUE(IsVarEmpty(rtl::Variant()));
  EXPECT_TRUE(IsVarEmpty(rtl::Null()));
  EXPECT_FALSE(IsVarEmpty(rtl::Variant(0)));
  EXPECT_FALSE(IsVarEmpty(rtl::Variant(rtl::String())));
}

TEST(ExtEditUtils, IsValidStringForInt) {
  struct Case {
    const char16_t* text;
    bool valid;
  };
  // The limits are those of a signed 32-bit integer: both ends pass and one step beyond either end
  // fails. The row of twenty nines would overflow 64 bits too. Spaces around a number are
  // accepted, but spaces alone are not a number.
  const Case cases[] = {
      {u"  42 ", true},      {u"-2147483648", true}, {u"2147483647", true},   {u"", false},
      {u"   ", false},       {u"4.2", false},        {u"2147483648", false},  {u"-2147483649", false},
      {u"12a", false},       {u"99999999999999999999", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidStringForInt(c.text), c.valid) << rtl::StringToUtf8(c.text);
}

// The library's format settings with a chosen decimal separator, restored after.
class DecimalSeparatorScope {
 public:
  // The initialiser saves the old separator before the body overwrites it. The settings are
  // shared, so without the restore the choice would leak into later tests.
  explicit DecimalSeparatorScope(char16_t separator) : FOld(core::dxFormatSettings()->DecimalSeparator) {
    core::dxFormatSettings()->DecimalSeparator = separator;
  }
  ~DecimalSeparatorScope() { core::dxFormatSettings()->DecimalSeparator = FOld; }

 private:
  char16_t FOld;
};

TEST(ExtEditUtils, IsValidStringForDoubleFollowsTheLibrarySeparator) {
  struct Case {
    char16_t separator;
    const char16_t* text;
    bool valid;
  };
  // The same text "1.5" fails under a comma and passes under a point. A leading minus is allowed;
  // a leading plus, an exponent, a trailing minus and a second separator are not.
  const Case cases[] = {
      {u',', u"-1,5", true}, {u',', u"1,5,0", false}, {u',', u"1.5", false},  {u'.', u"1.5", true},
      {u'.', u" 12 ", true}, {u'.', u"-12", true},    {u'.', u"+5", false},   {u'.', u"1e5", false},
      {u'.', u"5-", false},  {u'.', u"", false},      {u'.', u"  ", false},   {u'.', u"1..2", false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so the separator is put back before the next case chooses its own.
    DecimalSeparatorScope scope(c.separator);
    EXPECT_EQ(IsValidStringForDouble(c.text), c.valid) << rtl::StringToUtf8(c.text);
  }
  // This is 1 followed by 400 zeros, beyond the largest double of about 1.8e308. Every character
  // is valid, so only the range can refuse it.
  const std::u16string huge = u"1" + std::u16string(400, u'0');
  EXPECT_FALSE(IsValidStringForDouble(huge));
  // Seventeen digits and 292 zeros make 309 digits, or 1.7976931348623157e308, the largest finite
  // double. It marks the accepted side of the limit.
  const std::u16string largest = u"17976931348623157" + std::u16string(292, u'0');
  EXPECT_TRUE(IsValidStringForDouble(largest));

  // A text that passes the character walk but converts to nothing is no
  // double: the check list box asks this from a validity check.
  for (const char16_t* text : {u"-", u".", u"-."}) EXPECT_FALSE(IsValidStringForDouble(text)) << rtl::StringToUtf8(text);
  // In force until the test ends, so that a lone comma gets past the character walk and must be
  // refused for converting to nothing.
  DecimalSeparatorScope comma(u',');
  for (const char16_t* text : {u",", u"-,"}) EXPECT_FALSE(IsValidStringForDouble(text)) << rtl::StringToUtf8(text);
}

// A canvas over a bitmap, its font a scalable face.
class ExtEditFontCanvas {
 public:
  ExtEditFontCanvas() : FBitmap(8, 8), FCanvas(FBitmap.Canvas()) {}
  core::TcxCanvas* Canvas() { return &FCanvas; }
  // Asks the device context for the font selected in it, so the test sees what drawing would use.
  // The escapement is in tenths of a degree.
  int Escapement() {
    gdi::LOGFONTW font{};
    gdi::GetObjectW(gdi::GetCurrentObject(FCanvas.Handle(), gdi::OBJ_FONT), sizeof(font), &font);
    return font.lfEscapement;
  }

 private:
  // Members are built in this order and destroyed in reverse: the screen must exist before the
  // bitmap, and FCanvas wraps the canvas of FBitmap, so it has to come last.
  win::headless::HeadlessScope FScreen;
  ui::TBitmap FBitmap;
  core::TcxCanvas FCanvas;
};

TEST(ExtEditUtils, AdjustCanvasFontTurnsTrueTypeFontsByTheNormalisedAngle) {
  struct Case {
    int angle;
    int escapement;
  };
  // The angle is brought into 0 to 359 and multiplied by ten: -90 becomes 270 and gives 2700, and
  // 725 less two full turns is 5 and gives 50. Full turns either way give 0.
  const Case cases[] = {{-90, 2700}, {90, 900}, {360, 0}, {0, 0}, {725, 50}, {-360, 0}};
  ui::TFont font;
  font.SetName(u"DejaVu Sans");
  font.SetHeight(-12);
  for (const Case& c : cases) {
    // A new canvas for each case, so a font turned by one case cannot pass for the result of the
    // next.
    ExtEditFontCanvas canvas;
    EXPECT_TRUE(AdjustCanvasFont(canvas.Canvas(), &font, c.angle)) << c.angle;
    EXPECT_EQ(canvas.Escapement(), c.escapement) << c.angle;
    EXPECT_EQ(canvas.Canvas()->Font()->Name(), rtl::String(u"DejaVu Sans"));
  }
}

}  // namespace
}  // namespace editors_ext::testing
