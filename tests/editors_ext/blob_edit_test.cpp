// The BLOB editor: kinds resolved from a dataset field, display texts by
// paint style, the glyph of each kind and value, the popup's key rule,
// the settings' defaults and Assign.
#include <gtest/gtest.h>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxImageList.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/lookandfeel/cxScrollBar.h"
#include "platform/rtl/mathutil.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "platform/win/headless.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/win/constants.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/controls.h"
#include "tests/editors/editors_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/golden.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

using BlobKind = TcxBlobEditKind;
using BlobStyle = TcxBlobPaintStyle;

class BlobEditTest : public ExtControlTest {
 protected:
  // Makes detached properties without an owner, so the returned Owned is what frees them. Used as
  // a temporary, as in the comparison test, they live to the end of that one expression.
  Owned<TcxBlobEditProperties> NewProperties(BlobKind AKind, BlobStyle AStyle) {
    Owned<TcxBlobEditProperties> p{rtl::Create<TcxBlobEditProperties>(nullptr)};
    p->SetBlobEditKind(AKind);
    p->SetBlobPaintStyle(AStyle);
    return p;
  }
};

// The function answers twice: by its result, and through the key it takes by reference. Plain F4
// and Alt with Up or Down follow the save flag (true gives mrOk, false mrCancel). Escape gives
// mrCancel under either value, and Ctrl+Enter gives mrOk even with the flag false.
TEST(BlobEditKeys, KeyDownToModalResultTable) {
  const ui::TShiftState none{}, alt{ui::ssAlt}, ctrl{ui::ssCtrl};
  struct Case {
    win::UINT key;
    ui::TShiftState shift;
    bool enterCloses, alwaysSave;
    ui::TModalResult result;
  } cases[] = {
      {win::VK_ESCAPE, none, false, true, ui::mrCancel},  // discards even when saving always
      {win::VK_ESCAPE, none, false, false, ui::mrCancel},
      {win::VK_F4, none, false, true, ui::mrOk},
      {win::VK_F4, none, false, false, ui::mrCancel},
      {win::VK_F4, alt, false, true, ui::mrNone},         // Alt+F4 is not ours
      {win::VK_UP, alt, false, true, ui::mrOk},
      {win::VK_DOWN, alt, false, false, ui::mrCancel},
      {win::VK_UP, none, false, true, ui::mrNone},
      {win::VK_RETURN, none, false, true, ui::mrNone},     // a memo that wants returns
      {win::VK_RETURN, ctrl, false, false, ui::mrOk},
      {win::VK_RETURN, none, true, false, ui::mrOk},
      {'A', none, true, true, ui::mrNone},
  };
  for (const Case& c : cases) {
    // The call writes to its key argument, so each row passes a copy and c.key stays intact for
    // the comparison after it.
    rtl::Word key = static_cast<rtl::Word>(c.key);
    EXPECT_EQ(KeyDownToModalResult(key, c.shift, c.enterCloses, c.alwaysSave), c.result) << "key " << c.key;
    // A closing key is consumed, any other left for the control.
    EXPECT_EQ(key, c.result == ui::mrNone ? c.key : 0u) << "key " << c.key;
  }
}

TEST_F(BlobEditTest, DefaultsAndButtonKindFollowTheKind) {
  Owned<TcxBlobEditProperties> p{rtl::Create<TcxBlobEditProperties>(nullptr)};
  EXPECT_EQ(p->BlobEditKind(), BlobKind::bekAuto);
  EXPECT_EQ(p->BlobPaintStyle(), BlobStyle::bpsIcon);
  EXPECT_TRUE(p->AlwaysSaveData());
  EXPECT_TRUE(p->ImmediateDropDownWhenActivated());
  EXPECT_TRUE(p->ImmediateDropDownWhenKeyPressed());
  EXPECT_FALSE(p->MemoAutoReplace());
  EXPECT_TRUE(p->MemoWantReturns() && p->MemoWantTabs() && p->MemoWordWrap());
  EXPECT_EQ(p->MemoScrollBars(), ui::ssNone);
  EXPECT_TRUE(p->PictureAutoSize());
  EXPECT_TRUE(p->ShowExPopupItems() && p->ShowPicturePopup());
  EXPECT_EQ(p->PopupWidth(), 250);
  EXPECT_EQ(p->PopupHeight(), 200);
  EXPECT_EQ(p->PopupMinWidth(), 160);
  EXPECT_EQ(p->PopupMinHeight(), 140);
  EXPECT_EQ(p->PictureGraphicClass(), GetDefaultPictureGraphicClass());
  EXPECT_TRUE(p->DropDownOnClick());
  EXPECT_FALSE(p->HasDisplayValue());

  // The two kinds that have a popup, memo and picture, show the down arrow. The others show the
  // ellipsis, the unresolved automatic kind among them. Button 0 has to follow each change of kind
  // on the same properties object.
  const std::pair<BlobKind, editors::TcxEditButtonKind> kinds[] = {
      {BlobKind::bekMemo, editors::TcxEditButtonKind::bkDown},   {BlobKind::bekPict, editors::TcxEditButtonKind::bkDown},
      {BlobKind::bekOle, editors::TcxEditButtonKind::bkEllipsis}, {BlobKind::bekBlob, editors::TcxEditButtonKind::bkEllipsis},
      {BlobKind::bekAuto, editors::TcxEditButtonKind::bkEllipsis},
  };
  for (auto [kind, button] : kinds) {
    p->SetBlobEditKind(kind);
    EXPECT_EQ(p->Buttons()->Items(0)->Kind(), button) << static_cast<int>(kind);
  }
  // Exactly editing, with hot tracking while there are buttons.
  auto ops = p->GetSupportedOperations();
  EXPECT_TRUE(ops.contains(editors::TcxEditSupportedOperation::esoEditing));
  EXPECT_TRUE(ops.contains(editors::TcxEditSupportedOperation::esoHotTrack));
  EXPECT_FALSE(ops.contains(editors::TcxEditSupportedOperation::esoSorting));
  // Cleared last, because the loop over the kinds reads button 0. Hot tracking is offered only
  // while there is a button to track.
  p->Buttons()->Clear();
  EXPECT_FALSE(p->GetSupportedOperations().contains(editors::TcxEditSupportedOperation::esoHotTrack));
}

TEST_F(BlobEditTest, AutoKindWithoutProviderIsBlobWithAnEllipsis) {
  Owned<TcxBlobEditProperties> p{rtl::Create<TcxBlobEditProperties>(nullptr)};
  p->SetBlobPaintStyle(BlobStyle::bpsDefault);
  // The display text is asked for before the kind is read, and the order matters: fresh properties
  // report bekAuto, as the defaults test shows, while here, with no provider to name a field, the
  // kind has settled on bekBlob.
  EXPECT_EQ(p->GetDisplayText(Variant(u"x")), u"BLOB");
  EXPECT_EQ(p->BlobEditKind(), BlobKind::bekBlob);
  EXPECT_EQ(p->Buttons()->Items(0)->Kind(), editors::TcxEditButtonKind::bkEllipsis);
  EXPECT_FALSE(p->CanValidate());
}

// The dataset needs no records, since the kind comes from the field's type alone. Each round uses
// a new provider and new properties, so a kind resolved for one field cannot carry over to the
// next.
TEST_F(BlobEditTest, AutoKindFollowsTheDatasetField) {
  db::TCustomMemDataSet ds{nullptr};
  ds.FieldDefs()->Add(u"NOTES", db::ftMemo);
  ds.FieldDefs()->Add(u"PHOTO", db::ftGraphic);
  ds.FieldDefs()->Add(u"RAW", db::ftBlob);
  ds.CreateDataSet();
  db::TDataSource source{nullptr};
  source.SetDataSet(&ds);
  const std::pair<const char16_t*, BlobKind> fields[] = {
      {u"NOTES", BlobKind::bekMemo}, {u"PHOTO", BlobKind::bekPict}, {u"RAW", BlobKind::bekBlob}};
  for (auto [name, kind] : fields) {
    TcxCustomDBEditDefaultValuesProvider provider;
    provider.SetDataSource(&source);
    Owned<TcxBlobEditProperties> p{rtl::Create<TcxBlobEditProperties>(nullptr)};
    // The provider has a data source here but no field. That differs from having no provider at
    // all: the kind stays bekAuto instead of falling back to bekBlob, so it can still be resolved
    // once SetField names a field.
    p->SetIDefaultValuesProvider(&provider);
    // No field yet: no data, the kind waits and nothing is shown.
    EXPECT_EQ(p->CorrectBlobEditKind(), BlobKind::bekAuto);
    EXPECT_EQ(p->GetDisplayText(Variant(u"abc")), u"");
    provider.SetField(ds.FieldByName(name));
    EXPECT_EQ(p->CorrectBlobEditKind(), kind) << rtl::StringToUtf8(name);
    // Of the three field types only the graphic one, resolved to bekPict, makes the properties
    // report a BLOB edit value. Memo and raw BLOB fields must not.
    EXPECT_EQ(p->GetSpecialFeatures().contains(editors::TcxEditSpecialFeature::esfBlobEditValue), kind == BlobKind::bekPict);
    // The provider is a local of this loop body, so the properties let go of it while both still
    // exist.
    p->SetIDefaultValuesProvider(nullptr);
  }
}

// For a memo the last argument outranks the paint style: the icon style gives no text normally but
// the whole text when the full text is asked for. The text style cuts at the first break, be it CR
// LF or a lone LF, so "one\ntwo" gives "one". The other kinds show their fixed word under
// whichever style the table pairs them with.
TEST_F(BlobEditTest, DisplayTextByKindAndPaintStyle) {
  const Variant null = rtl::Null();
  const Variant twoLines(String(u"first\r\nsecond"));
  const Variant lfOnly(String(u"one\ntwo"));
  struct Case {
    BlobKind kind;
    BlobStyle style;
    Variant value;
    bool full;
    String text;
  } cases[] = {
      {BlobKind::bekMemo, BlobStyle::bpsText, twoLines, false, u"first"},
      {BlobKind::bekMemo, BlobStyle::bpsText, lfOnly, false, u"one"},
      {BlobKind::bekMemo, BlobStyle::bpsText, twoLines, true, u"first\r\nsecond"},
      {BlobKind::bekMemo, BlobStyle::bpsIcon, twoLines, false, u""},
      {BlobKind::bekMemo, BlobStyle::bpsIcon, twoLines, true, u"first\r\nsecond"},
      {BlobKind::bekMemo, BlobStyle::bpsDefault, twoLines, false, u"(MEMO)"},
      {BlobKind::bekMemo, BlobStyle::bpsDefault, null, false, u""},  // Null shows nothing at all
      {BlobKind::bekPict, BlobStyle::bpsDefault, Variant(u"bytes"), false, u"(PICTURE)"},
      {BlobKind::bekPict, BlobStyle::bpsIcon, Variant(u"bytes"), false, u"(PICTURE)"},
      {BlobKind::bekPict, BlobStyle::bpsText, null, false, u""},
      {BlobKind::bekOle, BlobStyle::bpsIcon, Variant(u"x"), false, u"OLE"},
      {BlobKind::bekBlob, BlobStyle::bpsText, Variant(u"x"), false, u"BLOB"},
  };
  for (const Case& c : cases) {
    auto p = NewProperties(c.kind, c.style);
    EXPECT_EQ(p->GetDisplayText(c.value, c.full), c.text)
        << static_cast<int>(c.kind) << "/" << static_cast<int>(c.style);
  }
  // The fixed words are lower case for a Null value.
  auto memo = NewProperties(BlobKind::bekMemo, BlobStyle::bpsDefault);
  EXPECT_EQ(GetBlobText(null, memo.get(), false), u"(memo)");
  EXPECT_EQ(GetBlobText(twoLines, memo.get(), false), u"(MEMO)");
  auto pict = NewProperties(BlobKind::bekPict, BlobStyle::bpsDefault);
  EXPECT_EQ(GetBlobText(null, pict.get(), false), u"(picture)");
  EXPECT_EQ(GetBlobText(Variant(u"b"), pict.get(), false), u"(PICTURE)");
}

// Two equal strings compare as equal only for a memo in the text style. Two Nulls do not count as
// equal even there, so a caller cannot use this comparison to find out that both values are
// missing.
TEST_F(BlobEditTest, OnlyTheTextStyleOfAMemoComparesDisplayValues) {
  const Variant a(String(u"same")), b(String(u"same")), c(String(u"Same"));
  auto text = NewProperties(BlobKind::bekMemo, BlobStyle::bpsText);
  EXPECT_TRUE(text->CompareDisplayValues(a, b));
  EXPECT_FALSE(text->CompareDisplayValues(a, c));  // case counts
  EXPECT_FALSE(text->CompareDisplayValues(rtl::Null(), rtl::Null()));
  EXPECT_FALSE(NewProperties(BlobKind::bekMemo, BlobStyle::bpsIcon)->CompareDisplayValues(a, b));
  EXPECT_FALSE(NewProperties(BlobKind::bekPict, BlobStyle::bpsText)->CompareDisplayValues(a, b));
  EXPECT_TRUE(text->CanValidate());
  EXPECT_FALSE(NewProperties(BlobKind::bekPict, BlobStyle::bpsText)->CanValidate());
}

TEST_F(BlobEditTest, GlyphsAreSixteenByThirteenAndOnePerKindAndState) {
  core::TcxImageList* images = cxBlobEditImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Width(), 16);
  EXPECT_EQ(images->Height(), 13);
  EXPECT_EQ(images->Count(), 8);
  // The index is a base for the kind (BLOB 0, memo 2, picture 4, OLE 6) plus 1 when there is a
  // value. A memo holding "text" gives 2 + 1 = 3. An empty memo string counts as no value and
  // gives 2, and Unassigned behaves as Null does in the OLE row.
  struct Case {
    BlobKind kind;
    Variant value;
    int index;
  } cases[] = {
      {BlobKind::bekMemo, rtl::Null(), 2}, {BlobKind::bekMemo, Variant(u"text"), 3}, {BlobKind::bekMemo, Variant(u""), 2},
      {BlobKind::bekPict, rtl::Null(), 4}, {BlobKind::bekPict, Variant(u"b"), 5},   {BlobKind::bekOle, rtl::Unassigned(), 6},
      {BlobKind::bekOle, Variant(u"o"), 7}, {BlobKind::bekBlob, rtl::Null(), 0},    {BlobKind::bekBlob, Variant(u"r"), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(cxBlobEditGlyphIndex(c.kind, c.value), c.index) << c.index;

  // Each glyph is its own picture, and fuchsia is its transparent colour.
  std::vector<std::vector<ui::TColor>> pixels;
  // Each glyph is drawn over a lime ground, so a pixel that is still lime afterwards is one the
  // image list left transparent.
  for (int i = 0; i < images->Count(); ++i) {
    ui::TBitmap bmp;
    bmp.SetSize(16, 13);
    bmp.Canvas()->Brush()->SetColor(ui::clLime);
    bmp.Canvas()->FillRect(ui::TRect{0, 0, 16, 13});
    static_cast<ui::TDragImageList*>(images)->Draw(bmp.Canvas(), 0, 0, i);
    // Despite its name this holds the whole glyph, line after line, with pixel (x, y) at 16 * y +
    // x. Entry 15 is therefore the top right corner, and entry 16 * 6 + 7 = 103 is the pixel at x
    // 7, y 6.
    std::vector<ui::TColor> row;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 16; ++x) row.push_back(bmp.Canvas()->Pixels(x, y));
    EXPECT_EQ(row[15], ui::clLime) << "corner of glyph " << i;  // the folded corner shows through
    EXPECT_NE(row[16 * 6 + 7], ui::clLime) << "middle of glyph " << i;
    // The glyph is compared before it is added, so it meets only the earlier ones and never
    // itself.
    for (const auto& other : pixels) EXPECT_NE(other, row) << "glyph " << i << " repeats another";
    pixels.push_back(row);
  }
}

TEST_F(BlobEditTest, AssignCopiesEverySettingAndRegistrationIsKnown) {
  Owned<TcxBlobEditProperties> a{rtl::Create<TcxBlobEditProperties>(nullptr)};
  // The settings whose defaults are checked in the defaults test get a different value here. A
  // setting that Assign forgot would then still show its default in the copy and fail. A new
  // setting belongs in both lists below, again with a value other than its default.
  a->SetBlobEditKind(BlobKind::bekPict);
  a->SetBlobPaintStyle(BlobStyle::bpsText);
  a->SetAlwaysSaveData(false);
  a->SetMemoAutoReplace(true);
  a->SetMemoCharCase(ui::TEditCharCase::ecUpperCase);
  a->SetMemoMaxLength(40);
  a->SetMemoOEMConvert(true);
  a->SetMemoScrollBars(ui::TScrollStyle::ssBoth);
  a->SetMemoWantReturns(false);
  a->SetMemoWantTabs(false);
  a->SetMemoWordWrap(false);
  a->SetPictureAutoSize(false);
  a->SetPictureFilter(u"PNG|*.png");
  a->SetPictureGraphicClassName(u"");
  a->SetPictureTransparency(TcxImageTransparency::gtOpaque);
  a->SetShowExPopupItems(false);
  a->SetShowPicturePopup(false);
  Owned<TcxBlobEditProperties> b{rtl::Create<TcxBlobEditProperties>(nullptr)};
  b->Assign(a.get());
  EXPECT_EQ(b->BlobEditKind(), BlobKind::bekPict);
  // Fresh properties start with an ellipsis, so the down arrow shows that the button came across
  // together with the kind.
  EXPECT_EQ(b->Buttons()->Items(0)->Kind(), editors::TcxEditButtonKind::bkDown);
  EXPECT_EQ(b->BlobPaintStyle(), BlobStyle::bpsText);
  EXPECT_FALSE(b->AlwaysSaveData());
  EXPECT_TRUE(b->MemoAutoReplace());
  EXPECT_EQ(b->MemoCharCase(), ui::TEditCharCase::ecUpperCase);
  EXPECT_EQ(b->MemoMaxLength(), 40);
  EXPECT_TRUE(b->MemoOEMConvert());
  EXPECT_EQ(b->MemoScrollBars(), ui::TScrollStyle::ssBoth);
  EXPECT_FALSE(b->MemoWantReturns() || b->MemoWantTabs() || b->MemoWordWrap() || b->PictureAutoSize());
  EXPECT_EQ(b->PictureFilter(), u"PNG|*.png");
  EXPECT_TRUE(b->IsPictureGraphicClassNameEmpty());
  EXPECT_EQ(b->PictureTransparency(), TcxImageTransparency::gtOpaque);
  EXPECT_FALSE(b->ShowExPopupItems() || b->ShowPicturePopup());
  // An unknown class name keeps the class; a known one sets it.
  b->SetPictureGraphicClassName(u"TNoSuchGraphic");
  EXPECT_TRUE(b->IsPictureGraphicClassNameEmpty());
  // The name is looked up without regard to case, and what is read back is the class's own
  // spelling: "tbitmap" goes in and "TBitmap" comes out.
  b->SetPictureGraphicClassName(u"tbitmap");
  EXPECT_EQ(b->PictureGraphicClassName(), u"TBitmap");

  const int index = editors::GetRegisteredEditProperties()->GetIndexByClass(&TcxBlobEditProperties::classInfo());
  // The index is used in the next line, so a class that is not registered has to stop the test
  // here.
  ASSERT_GE(index, 0);
  EXPECT_EQ(editors::GetRegisteredEditProperties()->Descriptions(index), u"BlobEdit");
  Owned<TcxEditRepositoryBlobItem> item{rtl::Create<TcxEditRepositoryBlobItem>(nullptr)};
  EXPECT_NE(dynamic_cast<TcxBlobEditProperties*>(item->Properties()), nullptr);
}

// Paints a memo cell without any control, the way a grid would: properties make the view data, the
// view data fill a view info, and the view info paints on a bitmap. Ink is found by the glyph's
// own colour, other marks by anything that is not white.
TEST_F(BlobEditTest, ACellOfTheIconStyleShowsTheGlyphCentredAndNoText) {
  constexpr std::uint32_t kInk = 0x000080;  // the memo glyph's lines
  const TRect cell{0, 0, 100, 21};
  struct Case {
    BlobStyle style;
    Variant value;
    bool ink;      // the memo glyph with a value
    bool anyMark;  // anything drawn at all
  } cases[] = {
      {BlobStyle::bpsIcon, Variant(u"text"), true, true},
      {BlobStyle::bpsIcon, rtl::Null(), false, true},  // the grey empty glyph
      {BlobStyle::bpsText, Variant(u"text"), false, true},
      {BlobStyle::bpsDefault, rtl::Null(), false, false},
  };
  for (const Case& c : cases) {
    auto p = NewProperties(BlobKind::bekMemo, c.style);
    editors::TcxCustomEditStyle style(nullptr, false);
    // Black text on a white ground keeps the cell's own colours apart from kInk, so text drawn in
    // the text style is not taken for glyph ink.
    style.GetFont()->SetColor(ui::clBlack);
    style.SetColor(ui::clWhite);
    editorstest::Paper page(100, 21);
    TcxBlobEditViewInfo vi(nullptr);
    std::unique_ptr<editors::TcxCustomEditViewData> data(p->CreateViewData(&style, true));
    // The three steps build on each other: the value is put into the view info, Calculate lays the
    // cell out around it, and Paint draws the result. The invisible point and the absent mouse
    // button keep the cell from being laid out as hot or pressed.
    data->EditValueToDrawValue(c.value, &vi);
    data->Calculate(page.c(), cell, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi,
                    false);
    vi.Paint(page.c());
    const TRect glyph = TcxBlobEditViewInfo::GetGlyphRect(vi.ClientRect);
    EXPECT_EQ(glyph.right - glyph.left, 16);
    EXPECT_EQ(glyph.bottom - glyph.top, 13);
    const TRect ink = page.Box(kInk, cell);
    if (c.ink) {
      // All the ink lies inside the centred glyph.
      EXPECT_GE(ink.left, glyph.left);
      EXPECT_LE(ink.right, glyph.right);
      EXPECT_GE(ink.top, glyph.top);
      EXPECT_LE(ink.bottom, glyph.bottom);
      EXPECT_TRUE(vi.Text.empty());
    } else {
      // No pixel of that colour gives a rectangle without width. The Null icon lands here too, as
      // its glyph is drawn in other colours.
      EXPECT_TRUE(ink.right <= ink.left) << "no memo ink, style " << static_cast<int>(c.style);
    }
    // Only the client rectangle is counted, so borders and buttons outside it do not pass for
    // content. The default style with Null must leave this area entirely white.
    int marks = 0;
    for (int y = vi.ClientRect.top; y < vi.ClientRect.bottom; ++y)
      for (int x = vi.ClientRect.left; x < vi.ClientRect.right; ++x) marks += page.At(x, y) != 0xFFFFFF;
    EXPECT_EQ(marks > 0, c.anyMark) << "style " << static_cast<int>(c.style);
  }
}

// The control with its popup on the headless screen.
class BlobPopupTest : public BlobEditTest {
 protected:
  void SetUp() override {
    BlobEditTest::SetUp();
    // The popup unit starts after the base fixture is up. TearDown goes the other way round and
    // calls Process first, so that whatever a closing popup left pending runs while the unit is
    // still started.
    lookandfeel::cxCustomPopupWindowUnitStart();
  }
  void TearDown() override {
    Process();
    lookandfeel::cxCustomPopupWindowUnitStop();
    BlobEditTest::TearDown();
  }
  // Places the editor, sets the kind before the value and gives it the focus, which the Key calls
  // of the tests rely on. The tests that loop call this once a round at the same spot and remove
  // the editor at the end of the round.
  TcxBlobEdit* MemoEdit(const String& AValue) {
    auto* edit = Place<TcxBlobEdit>(20, 20, 150, 21);
    edit->Properties()->SetBlobEditKind(BlobKind::bekMemo);
    edit->SetEditValue(Variant(AValue));
    Focus(edit);
    return edit;
  }
  // Opens the popup with F4 and types a character into its memo.
  void OpenAndType(TcxBlobEdit* AEdit, char16_t AChar) {
    Key(win::VK_F4);
    // A failed ASSERT returns from this helper only, and the calling test goes on. A test that
    // needs the popup afterwards still has to cope with that.
    ASSERT_TRUE(AEdit->DroppedDown());
    ASSERT_NE(AEdit->PopupMemo(), nullptr);
    EXPECT_EQ(AEdit->PopupMemo()->Text(), rtl::VarToStr(AEdit->EditValue()));
    // Letter keys carry the code of the capital, so 'x' (120) becomes 120 - 32 = 88, which is 'X'.
    // Other characters are passed with their own code. The string argument carries the character
    // as it is typed.
    Key(static_cast<win::UINT>(AChar >= u'a' && AChar <= u'z' ? AChar - 32 : AChar), String(1, AChar));
  }
  void CtrlKey(win::UINT vk) {
    // Ctrl is held around the one press and let go again before Process, so a later Key call does
    // not turn into a Ctrl combination.
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(vk);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }
};

TEST_F(BlobPopupTest, ClosingKeysKeepOrDiscardTheMemoEdits) {
  struct Case {
    bool alwaysSave;
    win::UINT closeKey;
    ui::TModalResult result;
    bool kept;
  } cases[] = {
      {true, win::VK_ESCAPE, ui::mrCancel, false},  // Escape discards even when saving always
      {true, win::VK_F4, ui::mrOk, true},
      {false, win::VK_F4, ui::mrCancel, false},
      {false, win::VK_ESCAPE, ui::mrCancel, false},
  };
  // Each round types an x into the memo and closes with one key. With a start value of "abc", a
  // discarding close must give back exactly "abc", while F4 with saving on must leave a value that
  // contains the x.
  for (const Case& c : cases) {
    TcxBlobEdit* edit = MemoEdit(u"abc");
    edit->Properties()->SetAlwaysSaveData(c.alwaysSave);
    OpenAndType(edit, u'x');
    Key(c.closeKey);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->PopupModalResult(), c.result);
    const String value = rtl::VarToStr(edit->EditValue());
    if (c.kept) {
      EXPECT_NE(value, u"abc") << "the typed character is kept";
      // Only the presence of the x is checked, not its place, because the caret position at
      // opening is not part of this rule.
      EXPECT_NE(value.find(u'x'), String::npos);
      EXPECT_TRUE(edit->ModifiedAfterEnter());
    } else {
      EXPECT_EQ(value, u"abc") << "always save " << c.alwaysSave << " key " << c.closeKey;
    }
    // The editor goes at the end of each round, so the next one starts closed, unmodified and
    // alone at its place.
    delete edit;
  }
}

TEST_F(BlobPopupTest, WhileOpenTheEditingValueIsThePopups) {
  TcxBlobEdit* edit = MemoEdit(u"abc");
  // Taken before the popup opens, to be compared once Escape has closed it. In between, the
  // editing text comes from the memo and holds the x, while the edit value remains "abc": a caller
  // that wants the pending text must ask for EditingText.
  const String closed = edit->EditingText();
  OpenAndType(edit, u'x');
  const String open = edit->EditingText();
  EXPECT_EQ(open, edit->PopupMemo()->EditingText()) << "the memo's text, typed character and all";
  EXPECT_NE(open.find(u'x'), String::npos);
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"abc") << "the edit value waits for the popup to close";
  Key(win::VK_ESCAPE);
  EXPECT_EQ(edit->EditingText(), closed) << "closed, the editor's own again";
}

TEST_F(BlobPopupTest, EnterInsertsALineAndCtrlEnterClosesWithOk) {
  TcxBlobEdit* edit = MemoEdit(u"");
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Key('A', u"a");
  // The key arrives as a bare CR, but the memo stores a full break. That is why the value after
  // Ctrl+Enter is "a\r\nb".
  Key(win::VK_RETURN, u"\r");
  EXPECT_TRUE(edit->DroppedDown()) << "Enter is a new line while the memo wants returns";
  Key('B', u"b");
  CtrlKey(win::VK_RETURN);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->PopupModalResult(), ui::mrOk);
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"a\r\nb");

  // Without returns Enter closes at once and keeps the text.
  edit->Properties()->SetMemoWantReturns(false);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Key('C', u"c");
  Key(win::VK_RETURN, u"\r");
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->PopupModalResult(), ui::mrOk);
  EXPECT_NE(rtl::VarToStr(edit->EditValue()).find(u'c'), String::npos);
}

TEST_F(BlobPopupTest, ReadOnlyEditorOpensAReadOnlyMemoAndSavesNothing) {
  TcxBlobEdit* edit = MemoEdit(u"fixed");
  edit->Properties()->SetReadOnly(true);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  ASSERT_NE(edit->PopupMemo(), nullptr);
  EXPECT_TRUE(edit->PopupMemo()->Properties()->ReadOnly());
  Key('Z', u"z");
  // AlwaysSaveData is on by default, so F4 would save an editable memo. With a read-only editor
  // the z typed before it must not reach the value.
  Key(win::VK_F4);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"fixed");
}

// A 300 x 200 picture asks for a popup client area of 304 x 204, four more each way, as long as
// PictureAutoSize is on. The second half turns that off and checks only that the width asked for
// is no longer 304.
TEST_F(BlobPopupTest, PicturePopupSizeAndMenu) {
  ui::TBitmap bitmap;
  bitmap.SetSize(300, 200);
  ui::TPicture picture;
  picture.SetGraphic(&bitmap);
  auto* edit = Place<TcxBlobEdit>(20, 20, 150, 21);
  edit->Properties()->SetBlobEditKind(BlobKind::bekPict);
  edit->Properties()->SetPictureGraphicClassName(u"TBitmap");
  edit->Properties()->SetShowExPopupItems(false);
  // The editor holds a picture as the bytes SavePicture writes, wrapped in an Ansi string variant.
  // The popup image has to decode them again, and its width of 300 shows that it did.
  edit->SetEditValue(Variant::FromAnsiString(SavePicture(&picture)));
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxPopupImage* image = edit->PopupImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture()->Width(), 300);
  const ui::TSize asked = edit->GetPopupWindowClientPreferredSize();
  EXPECT_EQ(asked.cx, 304);
  EXPECT_EQ(asked.cy, 204);
  // Load and Save go; the clipboard, camera and custom items stay.
  const TcxPopupMenuItems items = image->Properties()->PopupMenuLayout()->MenuItems();
  EXPECT_FALSE(items.contains(TcxPopupMenuItem::pmiLoad) || items.contains(TcxPopupMenuItem::pmiSave));
  for (TcxPopupMenuItem i : {TcxPopupMenuItem::pmiCut, TcxPopupMenuItem::pmiCopy, TcxPopupMenuItem::pmiPaste,
                             TcxPopupMenuItem::pmiDelete, TcxPopupMenuItem::pmiWebCam})
    EXPECT_TRUE(items.contains(i)) << static_cast<int>(i);
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(edit->DroppedDown());

  // Both settings change between two openings, and the second F4 has to apply them. Without the
  // picture popup the menu layout has no items left, rather than the shorter set seen above.
  edit->Properties()->SetPictureAutoSize(false);
  edit->Properties()->SetShowPicturePopup(false);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_TRUE(edit->PopupImage()->Properties()->PopupMenuLayout()->MenuItems().empty());
  EXPECT_NE(edit->GetPopupWindowClientPreferredSize().cx, 304);
  Key(win::VK_ESCAPE);
}

TEST_F(BlobPopupTest, OleAndBlobKindsOpenNoPopup) {
  for (BlobKind kind : {BlobKind::bekOle, BlobKind::bekBlob}) {
    auto* edit = Place<TcxBlobEdit>(20, 20, 150, 21);
    edit->Properties()->SetBlobEditKind(kind);
    // A value is set so that the refusal to open comes from the kind and not from an empty editor.
    edit->SetEditValue(Variant(u"raw"));
    Focus(edit);
    Key(win::VK_F4);
    EXPECT_FALSE(edit->DroppedDown()) << static_cast<int>(kind);
    EXPECT_EQ(edit->PopupMemo(), nullptr);
    delete edit;
  }
}

TEST_F(BlobPopupTest, AClearedPictureIsSavedOnF4AndAnnounced) {
  ui::TBitmap bitmap;
  bitmap.SetSize(30, 20);
  ui::TPicture picture;
  picture.SetGraphic(&bitmap);
  auto* edit = Place<TcxBlobEdit>(20, 20, 150, 21);
  edit->Properties()->SetBlobEditKind(BlobKind::bekPict);
  edit->Properties()->SetPictureGraphicClassName(u"TBitmap");
  const Variant stored = Variant::FromAnsiString(SavePicture(&picture));
  edit->SetEditValue(stored);
  int announced = 0;
  ui::TPicture* announcedPicture = nullptr;
  // The handler counts the calls and keeps the picture it was given. The end of the test can then
  // tell that a save was announced exactly once, and with the popup image's own picture.
  edit->Properties()->OnAssignPicture =
      TcxImageAssignPictureEvent::fromClosure(&announced, [&](rtl::TObject*, ui::TPicture* APicture) {
        ++announced;
        announcedPicture = APicture;
      });
  Focus(edit);

  // Cancelled: the picture stays and nothing is announced.
  Key(win::VK_F4);
  ASSERT_NE(edit->PopupImage(), nullptr);
  // Clears the picture inside the popup only. The stored value changes when the popup closes with
  // a result that saves, so Escape here has to leave both the value and the counter alone.
  edit->PopupImage()->EditAndClear();
  Key(win::VK_ESCAPE);
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), rtl::VarToStr(stored));
  EXPECT_EQ(announced, 0);

  Key(win::VK_F4);
  ASSERT_NE(edit->PopupImage(), nullptr);
  EXPECT_EQ(edit->PopupImage()->Picture()->Width(), 30) << "the stored picture is shown again";
  edit->PopupImage()->EditAndClear();
  // F4 saves because AlwaysSaveData is on by default. A cleared picture counts as a change like
  // any other: the value differs from the stored bytes and the editor is marked as modified.
  Key(win::VK_F4);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_NE(rtl::VarToStr(edit->EditValue()), rtl::VarToStr(stored));
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(announcedPicture, edit->PopupImage()->Picture());
  EXPECT_TRUE(edit->ModifiedAfterEnter());
}

TEST_F(BlobPopupTest, ThePopupImageClosingItselfSavesOnEnterOnlyWhileOpen) {
  ui::TBitmap bitmap;
  bitmap.SetSize(30, 20);
  ui::TPicture picture;
  picture.SetGraphic(&bitmap);
  auto* edit = Place<TcxBlobEdit>(20, 20, 150, 21);
  edit->Properties()->SetBlobEditKind(BlobKind::bekPict);
  edit->Properties()->SetPictureGraphicClassName(u"TBitmap");
  const Variant stored = Variant::FromAnsiString(SavePicture(&picture));
  edit->SetEditValue(stored);
  int announced = 0;
  edit->Properties()->OnAssignPicture =
      TcxImageAssignPictureEvent::fromClosure(&announced, [&](rtl::TObject*, ui::TPicture*) { ++announced; });
  Focus(edit);
  struct Case {
    editors::TcxEditCloseUpReason reason;
    bool saved;
    ui::TModalResult result;
  };
  const Case cases[] = {{editors::TcxEditCloseUpReason::crCancel, false, ui::mrCancel},
                        {editors::TcxEditCloseUpReason::crEnter, true, ui::mrOk}};
  for (const Case& c : cases) {
    // One editor serves both rounds, so its value is put back first. The counter is reset after
    // that, so an announcement made by setting the value would not be counted.
    edit->SetEditValue(stored);
    announced = 0;
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    TcxPopupImage* image = edit->PopupImage();
    ASSERT_NE(image, nullptr);
    image->EditAndClear();  // as a load or a snapshot would change it
    ASSERT_TRUE(image->ActiveProperties()->OnClosePopup);
    // Calls the handler found on the image's properties directly, as the image does when it closes
    // its popup itself. crCancel must discard the cleared picture. crEnter must save it, and the
    // close that follows must not save it a second time.
    image->ActiveProperties()->OnClosePopup(image, c.reason);
    Process();
    EXPECT_FALSE(edit->DroppedDown()) << "the image closed the popup";
    EXPECT_EQ(edit->PopupModalResult(), c.result);
    EXPECT_EQ(rtl::VarToStr(edit->EditValue()) != rtl::VarToStr(stored), c.saved);
    EXPECT_EQ(announced, c.saved ? 1 : 0) << "saved once, not again by the closing";
  }
  // With no popup open the notification changes nothing.
  TcxPopupImage* image = edit->PopupImage();
  ASSERT_NE(image, nullptr);
  const Variant before = edit->EditValue();
  // The image object outlives the closed popup, and its handler can still be called. With crEnter,
  // the reason that saved above, the value must now stay as it is.
  image->ActiveProperties()->OnClosePopup(image, editors::TcxEditCloseUpReason::crEnter);
  Process();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), rtl::VarToStr(before));
}

// Lets a test ask for the popup controls to go.
class BlobEditProbe : public TcxBlobEdit {
 public:
  using TcxBlobEdit::TcxBlobEdit;
  // Makes an inherited method callable from the tests. It is a request rather than an order: the
  // dialog test calls it while a dialog is open, when the controls must stay, and again
  // afterwards, when they must go.
  void DestroyControls() { DestroyPopupControls(); }
};

// A picture editor of the BLOB editor holding a 10 x 10 bitmap, and a 30 x 20
// bitmap file the file dialog can bring.
class BlobImageDialogTest : public BlobPopupTest {
 protected:
  void SetUp() override {
    BlobPopupTest::SetUp();
    // The file is 30 wide and the bitmap in the editor 10, so the width alone tells which picture
    // ended up stored.
    ui::TBitmap file(30, 20);
    file.SaveToFile(FileName());
  }
  void TearDown() override {
    // The hooks set by the tests capture their locals by reference, and those are gone by now. The
    // hook is therefore taken out before anything else is torn down.
    ui::SetFileDialogHook({});
    BlobPopupTest::TearDown();
  }
  String FileName() const { return rtl::Utf8ToString((tmp_ / "chosen.bmp").string()); }
  // Gives back a probe with the small bitmap stored but without the focus; the test focuses it
  // when its turn comes. ATop lets a second editor sit at another height.
  BlobEditProbe* PictureEdit(int ATop = 20) {
    ui::TBitmap bitmap(10, 10);
    ui::TPicture picture;
    picture.SetGraphic(&bitmap);
    auto* edit = Place<BlobEditProbe>(20, ATop, 150, 21);
    edit->Properties()->SetBlobEditKind(BlobKind::bekPict);
    edit->Properties()->SetPictureGraphicClassName(u"TBitmap");
    edit->SetEditValue(Variant::FromAnsiString(SavePicture(&picture)));
    return edit;
  }
  static int StoredWidth(TcxBlobEdit* AEdit) {
    ui::TPicture picture;
    // Decodes the edit value into a picture of its own instead of asking the popup image, so the
    // width is that of what was saved and not of what was shown.
    LoadPicture(&picture, GetGraphicClassByName(u"TBitmap"), AEdit->EditValue());
    return picture.Width();
  }
  testing_support::TempDir tmp_;
};

// The file dialog is a window of its own that takes the activation: the
// popup stays open meanwhile, its image counts as focused and its controls
// are kept; what the dialog answers then closes the popup.
TEST_F(BlobImageDialogTest, ThePopupStaysOpenWhileTheImagesFileDialogIs) {
  struct Case {
    bool answer;
    ui::TModalResult result;
    int storedWidth;
  };
  // Accepting the dialog stores the 30 wide file and closes with mrOk. Refusing it closes with
  // mrCancel and leaves the 10 wide bitmap.
  const Case cases[] = {{true, ui::mrOk, 30}, {false, ui::mrCancel, 10}};
  for (const Case& c : cases) {
    BlobEditProbe* edit = PictureEdit();
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    TcxPopupImage* image = edit->PopupImage();
    ASSERT_NE(image, nullptr);
    bool openMeanwhile = false, focusedMeanwhile = false, keptMeanwhile = false;
    // The hook runs inside LoadFromFile, in place of the dialog. What it sees is kept in the three
    // flags and checked after the call, when the load is over.
    ui::SetFileDialogHook([&](ui::TOpenDialog* d) {
      // As the dialog's own window would: another form is shown and active.
      ui::TForm* dialogForm = rtl::Create<ui::TForm>(nullptr);
      dialogForm->SetBounds(300, 200, 200, 150);
      dialogForm->Show();
      win::SetActiveWindow(dialogForm->Handle());
      // Lets the change of activation take effect before the popup is looked at. Without it, the
      // flags could describe the state before the other form became active.
      Process();
      openMeanwhile = edit->DroppedDown();
      focusedMeanwhile = image->Focused();
      // A request to drop the controls in the middle of the load, which must be put off: the same
      // image pointer and the Cancel button have to be there in the next line.
      edit->DestroyControls();
      keptMeanwhile = edit->PopupImage() == image && edit->ButtonCancel() != nullptr;
      dialogForm->Free();
      Process();
      // The name is filled in even when the answer is false, so the round that refuses also shows
      // that a name without consent loads nothing.
      d->FileName = FileName();
      return c.answer;
    });
    image->LoadFromFile();
    Process();
    EXPECT_TRUE(openMeanwhile) << c.answer;
    EXPECT_TRUE(focusedMeanwhile) << c.answer;
    EXPECT_TRUE(keptMeanwhile) << c.answer;
    EXPECT_FALSE(image->IsDialogShown());
    EXPECT_FALSE(edit->DroppedDown()) << "the dialog's answer closes the popup";
    EXPECT_EQ(edit->PopupModalResult(), c.result);
    EXPECT_EQ(StoredWidth(edit), c.storedWidth);
    // The same request as inside the hook, now with no dialog open. This time the image and the
    // buttons must really go.
    edit->DestroyControls();
    EXPECT_EQ(edit->PopupImage(), nullptr) << "with the dialog closed the controls go";
    EXPECT_EQ(edit->ButtonCancel(), nullptr);
    edit->Free();
    Process();
  }
}

// Frees its count when the watched component goes.
class FreeWatcher : public rtl::TComponent {
 public:
  using rtl::TComponent::TComponent;
  // Counts instead of setting a flag, so the test can tell one removal from several.
  int Freed = 0;

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override {
    rtl::TComponent::Notification(AComponent, AOperation);
    if (AOperation == rtl::TOperation::opRemove) ++Freed;
  }
};

TEST_F(BlobImageDialogTest, AnEditorFreedWhileTheDialogIsOpenLeavesTheImageToFinishItsLoad) {
  BlobEditProbe* edit = PictureEdit();
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  TcxPopupImage* image = edit->PopupImage();
  ASSERT_NE(image, nullptr);
  // The watcher has no owner and asks for notice from this one image, so its count speaks for the
  // image alone. It tells whether the image is gone without touching the pointer.
  Owned<FreeWatcher> watcher{rtl::Create<FreeWatcher>(nullptr)};
  image->FreeNotification(watcher.get());
  bool cutOff = false;
  ui::SetFileDialogHook([&](ui::TOpenDialog* d) {
    // The editor goes while its image is still inside LoadFromFile, further up the call stack. If
    // the image went with it, the load would return into a destroyed object. From here on the edit
    // pointer must not be used.
    edit->Free();
    Process();
    // Three things at once: the image no longer points to its editor, it has left the popup
    // window, and it has not been freed.
    cutOff = image->BlobEdit() == nullptr && image->Parent() == nullptr && watcher->Freed == 0;
    d->FileName = FileName();
    return true;
  });
  image->LoadFromFile();
  Process();
  EXPECT_TRUE(cutOff) << "the image outlives its editor, cut off from it";
  // An ASSERT, because the next line reads through the image pointer, which is valid only while
  // the count is 0.
  ASSERT_EQ(watcher->Freed, 0) << "kept until its load is over";
  EXPECT_EQ(image->Picture()->Width(), 30) << "the load went on on the kept image";
  // The next editor opening its popup lets the idle image go.
  BlobEditProbe* next = PictureEdit(60);
  Focus(next);
  Key(win::VK_F4);
  EXPECT_TRUE(next->DroppedDown());
  // The kept image has no editor to free it, so the next popup to open does that. The count goes
  // from 0 to 1, and from here on the image pointer is dead.
  EXPECT_EQ(watcher->Freed, 1);
  Key(win::VK_ESCAPE);
}

// The editor's and its memo's mouse notices are held back while the popup
// closes, however it is closed, and arrive again once it has.
TEST_F(BlobPopupTest, MouseEnterAndLeaveAreHeldBackWhileThePopupCloses) {
  struct Case {
    const char* way;
    bool byWindow;  // the popup window closing itself, not the editor
  };
  const Case cases[] = {{"Escape", false}, {"the popup window", true}};
  for (const Case& c : cases) {
    TcxBlobEdit* edit = MemoEdit(u"text");
    int enters = 0, leaves = 0;
    edit->SetOnMouseEnter(rtl::TNotifyEvent::fromClosure(&enters, [&](rtl::TObject*) { ++enters; }));
    edit->SetOnMouseLeave(rtl::TNotifyEvent::fromClosure(&leaves, [&](rtl::TObject*) { ++leaves; }));
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    TcxPopupMemo* memo = edit->PopupMemo();
    ASSERT_NE(memo, nullptr);
    int memoNotices = 0;
    memo->SetOnMouseEnter(rtl::TNotifyEvent::fromClosure(&memoNotices, [&](rtl::TObject*) { ++memoNotices; }));
    memo->SetOnMouseLeave(rtl::TNotifyEvent::fromClosure(&memoNotices, [&](rtl::TObject*) { ++memoNotices; }));
    // Sets the starting point: one notice arrives while the popup is open, so a count still at 1
    // after the close means that the memo's notice was held back and not that its handlers were
    // never connected.
    memo->Perform(ui::CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(memoNotices, 1) << "the memo hears the mouse while open";
    bool closing = false;
    // OnCloseUp runs in the middle of closing, which makes it the place to send the two mouse
    // messages. The handler also notes IsPopupClosing at that moment, since the flag is down again
    // once the close is over.
    edit->Properties()->OnCloseUp = rtl::TNotifyEvent::fromClosure(&closing, [&](rtl::TObject*) {
      closing = edit->IsPopupClosing();
      edit->Perform(ui::CM_MOUSEENTER, 0, 0);
      memo->Perform(ui::CM_MOUSELEAVE, 0, 0);
    });
    // Two separate ways into the same close: the window closes itself without a key reaching the
    // editor, or the editor handles Escape. The hold must cover both.
    if (c.byWindow)
      edit->PopupWindow()->CloseUp();
    else
      Key(win::VK_ESCAPE);
    Process();
    ASSERT_FALSE(edit->DroppedDown()) << c.way;
    EXPECT_TRUE(closing) << c.way;
    EXPECT_EQ(enters, 0) << c.way;
    EXPECT_EQ(memoNotices, 1) << c.way;
    EXPECT_FALSE(edit->IsPopupClosing()) << c.way;
    // The handler refers to locals of this round, so it is taken off before the editor is used
    // further and freed. The same two messages then arrive normally and bring each counter from 0
    // to 1.
    edit->Properties()->OnCloseUp = {};
    edit->Perform(ui::CM_MOUSEENTER, 0, 0);
    edit->Perform(ui::CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(enters, 1) << c.way;
    EXPECT_EQ(leaves, 1) << c.way;
    edit->Free();
    Process();
  }
}

TEST_F(BlobPopupTest, APrintableKeyOpensThePopupAndIsTypedOrReplacesTheText) {
  for (bool replace : {false, true}) {
    TcxBlobEdit* edit = MemoEdit(u"old");
    edit->Properties()->SetMemoAutoReplace(replace);
    // The key goes to the closed editor. It both opens the popup and ends up in the memo, so no F4
    // comes first.
    Key('Q', u"q");
    ASSERT_TRUE(edit->DroppedDown()) << replace;
    ASSERT_NE(edit->PopupMemo(), nullptr);
    const String text = edit->PopupMemo()->EditingText();
    // With replacement the memo holds just "q" and the caret stands after it, at 1. Otherwise the
    // old text and the q must both be there, in whatever order the caret position gives.
    if (replace) {
      EXPECT_EQ(text, u"q");
      EXPECT_EQ(edit->PopupMemo()->SelStart(), 1);
    } else {
      EXPECT_NE(text.find(u"old"), String::npos);
      EXPECT_NE(text.find(u'q'), String::npos);
    }
    Key(win::VK_F4);
    // The text was read while the popup was open, and F4 must store exactly that.
    EXPECT_EQ(rtl::VarToStr(edit->EditValue()), text) << "kept with AlwaysSaveData";
    delete edit;
  }
}

TEST_F(BlobPopupTest, TheButtonsCloseKeepingOrDiscardingWhateverAlwaysSaveDataSays) {
  struct Case {
    bool alwaysSave;
    bool ok;  // else Cancel
    bool kept;
  } cases[] = {
      {false, true, true},   // OK keeps without AlwaysSaveData
      {true, false, false},  // Cancel discards with it
      {false, false, false},
  };
  for (const Case& c : cases) {
    TcxBlobEdit* edit = MemoEdit(u"abc");
    edit->Properties()->SetAlwaysSaveData(c.alwaysSave);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    editors::TcxButton* ok = edit->ButtonOK();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(edit->ButtonCancel(), nullptr);
    EXPECT_EQ(ok->Caption(), u"&OK");
    EXPECT_EQ(edit->ButtonCancel()->Caption(), u"&Cancel");
    // OK depends on the memo having changed since the popup opened. The x typed next enables it,
    // and only then can the test click it.
    EXPECT_FALSE(ok->Enabled()) << "nothing to keep yet";
    Key('X', u"x");
    EXPECT_TRUE(ok->Enabled()) << "a change enables OK";
    EXPECT_TRUE(ok->Default());
    editors::TcxButton* button = c.ok ? ok : edit->ButtonCancel();
    Click(button, button->Width() / 2, button->Height() / 2);
    EXPECT_FALSE(edit->DroppedDown()) << "ok " << c.ok;
    EXPECT_EQ(edit->PopupModalResult(), c.ok ? ui::mrOk : ui::mrCancel);
    const String value = rtl::VarToStr(edit->EditValue());
    EXPECT_EQ(value.find(u'x') != String::npos, c.kept) << "always save " << c.alwaysSave << " ok " << c.ok;
    delete edit;
  }
}

TEST_F(BlobPopupTest, AReadOnlyEditorHasOnlyACloseButton) {
  TcxBlobEdit* edit = MemoEdit(u"fixed");
  edit->Properties()->SetReadOnly(true);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // Nothing can be saved here, so OK does not exist at all instead of being disabled. Code that
  // reaches for ButtonOK has to allow for null.
  EXPECT_EQ(edit->ButtonOK(), nullptr);
  ASSERT_NE(edit->ButtonCancel(), nullptr);
  EXPECT_EQ(edit->ButtonCancel()->Caption(), u"&Close");
  Click(edit->ButtonCancel(), 3, 3);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(rtl::VarToStr(edit->EditValue()), u"fixed");

  // Editable again: OK comes back with the next opening.
  edit->Properties()->SetReadOnly(false);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  ASSERT_NE(edit->ButtonOK(), nullptr);
  EXPECT_EQ(edit->ButtonCancel()->Caption(), u"&Cancel");
  Key(win::VK_ESCAPE);
}

TEST_F(BlobPopupTest, ButtonsSitInTheGripPanelSizedByTheirText) {
  TcxBlobEdit* edit = MemoEdit(u"abc");
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  editors::TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  editors::TcxButton* ok = edit->ButtonOK();
  editors::TcxButton* cancel = edit->ButtonCancel();
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->Parent(), popup);
  EXPECT_TRUE(ok->Visible() && cancel->Visible());
  ui::TFont* font = cancel->Font();
  // The height is the text height times 20/13, rounded, so a font 13 high gives 20. The width is
  // that of the wider caption with two zeros added as padding, and both buttons share it. The gap
  // between them is h / 3, which is 6 for a height of 20.
  const int h = rtl::MulDiv(core::cxTextHeight(font), 20, 13);
  const int w = std::max(core::cxTextWidth(font, u"&OK00"), core::cxTextWidth(font, u"&Cancel00"));
  ASSERT_GT(w, 0);
  EXPECT_EQ(cancel->Height(), h);
  EXPECT_EQ(cancel->Width(), w);
  EXPECT_EQ(ok->Width(), w) << "both as wide as the wider caption";
  EXPECT_EQ(ok->Top(), cancel->Top());
  EXPECT_EQ(cancel->Left() - ok->Left() - w, h / 3) << "a third of the height apart";

  const editors::TcxCustomEditPopupWindowViewInfo* vi = popup->GetViewInfo();
  const TRect panel = vi->SysPanelBounds;
  // The panel must hold a button and a third of its height, at least 26 for buttons 20 high. In a
  // panel of 26 the buttons start (26 - 20) / 2 = 3 below its top.
  ASSERT_GE(panel.bottom - panel.top, h + h / 3) << "the panel holds the buttons";
  EXPECT_GE(panel.top, vi->ClientRect.bottom) << "the panel lies below the memo";
  EXPECT_EQ(cancel->Top(), panel.top + (panel.bottom - panel.top - h) / 2) << "centred in the panel";
  EXPECT_LE(cancel->Left() + w, vi->SizeGripRect.left) << "left of the grip";
  EXPECT_FALSE(vi->ShowCloseButton) << "the buttons replace the close button";
  const TRect memo = edit->PopupMemo()->BoundsRect();
  EXPECT_LE(memo.bottom, panel.top) << "the memo leaves the panel to the buttons";
  // The narrowest popup must fit the scroll bar's width, two buttons with a gap each, and half a
  // button height. With h 20 and w 60 that is 2 * (6 + 60) + 10 = 142 plus the scroll bar. The
  // default minimum of 160 applies when it is larger.
  const int minWidth = lookandfeel::GetScrollBarSize().cx + 2 * (h / 3 + w) + h / 2;
  EXPECT_EQ(popup->MinWidth(), std::max(160, minWidth));
  Key(win::VK_ESCAPE);
  // The buttons belong to the editor and are only lent to the popup. They are taken off its window
  // on closing, so the pointers read earlier stay good here.
  EXPECT_EQ(ok->Parent(), nullptr) << "off the closed popup, which would free them";
}

TEST_F(BlobPopupTest, FontAndColourChangesReachTheOpenMemoAndTheButtons) {
  TcxBlobEdit* edit = MemoEdit(u"abc");
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  const int heightBefore = edit->ButtonCancel()->Height();
  // Both changes are made with the popup open. They have to pass from the editor to the memo and
  // the buttons without closing it, and the buttons have to be measured again.
  edit->Font()->SetSize(20);
  edit->Style()->SetColor(ui::clYellow);
  Process();
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_EQ(edit->PopupMemo()->Font()->Size(), 20);
  EXPECT_EQ(edit->PopupMemo()->Style()->GetColor(), ui::clYellow);
  EXPECT_EQ(edit->ButtonCancel()->Font()->Size(), 20);
  EXPECT_EQ(edit->ButtonOK()->Font()->Size(), 20);
  // The same 20/13 rule as in the panel test, now with the larger font. The panel must have grown
  // along with the buttons, or they would no longer fit in it.
  const int h = rtl::MulDiv(core::cxTextHeight(edit->ButtonCancel()->Font()), 20, 13);
  EXPECT_GT(h, heightBefore);
  EXPECT_EQ(edit->ButtonCancel()->Height(), h) << "measured again and placed again";
  const TRect panel = edit->PopupWindow()->GetViewInfo()->SysPanelBounds;
  EXPECT_GE(panel.bottom - panel.top, h + h / 3);
  Key(win::VK_ESCAPE);
}

TEST_F(BlobEditTest, OnlyAMemoShownAsTextOffersTheWholeTextAsHint) {
  struct Case {
    BlobKind kind;
    BlobStyle style;
    const char16_t* value;
    int width;
    bool hint;
  } cases[] = {
      {BlobKind::bekMemo, BlobStyle::bpsText, u"first\r\nsecond", 150, true},  // a line left out
      {BlobKind::bekMemo, BlobStyle::bpsText, u"first", 150, false},           // all of it shows
      {BlobKind::bekMemo, BlobStyle::bpsText, u"a first line far too long for the box", 60, true},  // cut
      {BlobKind::bekMemo, BlobStyle::bpsDefault, u"first\r\nsecond", 150, false},
      {BlobKind::bekBlob, BlobStyle::bpsText, u"first\r\nsecond", 150, false},
  };
  for (const Case& c : cases) {
    auto* edit = Place<TcxBlobEdit>(10, 10, c.width, 21);
    edit->Properties()->SetBlobEditKind(c.kind);
    edit->Properties()->SetBlobPaintStyle(c.style);
    edit->SetEditValue(Variant(String(c.value)));
    Process();
    auto* vi = dynamic_cast<TcxBlobEditViewInfo*>(edit->ViewInfo());
    ASSERT_NE(vi, nullptr);
    // A point just inside the text's left edge and halfway down, so the mouse is over the text in
    // each row of the table.
    const TPoint over{vi->TextRect.left + 2, (vi->TextRect.top + vi->TextRect.bottom) / 2};
    String text;
    bool multiLine = false;
    TRect textRect{};
    // The last three arguments are filled in by the call. They are looked at only when a hint is
    // due. The flag for several lines is expected even for the one-line text that is merely cut
    // off.
    const bool shown = vi->NeedShowHint(core::cxScreenCanvas(), over, TRect{}, text, multiLine, textRect);
    EXPECT_EQ(shown, c.hint) << rtl::StringToUtf8(String(c.value)) << " width " << c.width;
    if (c.hint) {
      EXPECT_EQ(text, String(c.value)) << "the whole text, every line";
      EXPECT_TRUE(multiLine);
    }
    delete edit;
  }
}

TEST_F(BlobPopupTest, GoldenIconsAndBothPopups) {
  form()->SetBounds(0, 0, 260, 120);
  const BlobKind kinds[] = {BlobKind::bekBlob, BlobKind::bekMemo, BlobKind::bekPict, BlobKind::bekOle};
  std::vector<TcxBlobEdit*> edits;
  for (int i = 0; i < 8; ++i) {
    // Four columns 60 apart and two rows 30 apart: editor 6 stands at 10 + 2 * 60 = 130 across and
    // 10 + 30 = 40 down.
    auto* edit = Place<TcxBlobEdit>(10 + (i % 4) * 60, 10 + (i / 4) * 30, 50, 21);
    edit->Properties()->SetBlobEditKind(kinds[i % 4]);
    edit->SetEditValue(i < 4 ? rtl::Null() : Variant(u"value"));
    edits.push_back(edit);
  }
  Process();
  // What the picture shows: the empty glyphs in the top row, the full ones
  // below, in the list's order.
  for (int i = 0; i < 8; ++i) {
    auto* vi = dynamic_cast<TcxBlobEditViewInfo*>(edits[i]->ViewInfo());
    ASSERT_NE(vi, nullptr);
    // The kinds are listed in the order of the glyphs, so the column gives the base and the lower
    // row adds 1. Editor 5, a memo with a value, has 1 * 2 + 1 = 3.
    EXPECT_EQ(vi->GlyphIndex, (i % 4) * 2 + (i < 4 ? 0 : 1)) << i;
    EXPECT_TRUE(vi->Text.empty());
  }
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "editors_ext", "blob_edit_icons");

  // Editors 5 and 6 are the memo and the picture of the lower row. If the kinds array or the grid
  // changes, these two indices have to change with it.
  TcxBlobEdit* memoEdit = edits[5];
  memoEdit->SetEditValue(Variant(u"first line\r\nsecond line"));
  Focus(memoEdit);
  Key(win::VK_F4);
  ASSERT_TRUE(memoEdit->DroppedDown());
  EXPECT_EQ(memoEdit->PopupMemo()->Text(), u"first line\r\nsecond line");
  EXPECT_EQ(memoEdit->PopupWindow()->Width(), 250);
  // The buttons the picture shows at the foot: OK still disabled, Cancel.
  ASSERT_TRUE(memoEdit->ButtonOK() && memoEdit->ButtonCancel());
  EXPECT_EQ(memoEdit->ButtonOK()->Caption(), u"&OK");
  EXPECT_FALSE(memoEdit->ButtonOK()->Enabled());
  EXPECT_EQ(memoEdit->ButtonCancel()->Caption(), u"&Cancel");
  EXPECT_GOLDEN(win::headless::Screenshot(memoEdit->PopupWindow()->Handle()), "editors_ext", "blob_edit_popup_memo");
  // The memo popup is closed before the picture editor gets the focus, so the second popup opens
  // on its own.
  Key(win::VK_ESCAPE);

  ui::TBitmap bitmap;
  bitmap.SetSize(60, 40);
  bitmap.Canvas()->Brush()->SetColor(ui::clBlue);
  bitmap.Canvas()->FillRect(ui::TRect{0, 0, 60, 40});
  // The yellow square sits off centre in the blue, so a picture that is mirrored, turned or
  // shifted differs from the stored image.
  bitmap.Canvas()->Brush()->SetColor(ui::clYellow);
  bitmap.Canvas()->FillRect(ui::TRect{10, 10, 30, 30});
  ui::TPicture picture;
  picture.SetGraphic(&bitmap);
  TcxBlobEdit* pictEdit = edits[6];
  // The class is named and real picture bytes replace the text "value" before F4, because the
  // popup image has to decode what the editor holds.
  pictEdit->Properties()->SetPictureGraphicClassName(u"TBitmap");
  pictEdit->SetEditValue(Variant::FromAnsiString(SavePicture(&picture)));
  Focus(pictEdit);
  Key(win::VK_F4);
  ASSERT_TRUE(pictEdit->DroppedDown());
  EXPECT_EQ(pictEdit->PopupImage()->Picture()->Width(), 60);
  // 64 x 44 asked, raised to the popup's minimum size.
  EXPECT_EQ(pictEdit->PopupWindow()->Width(), 160);
  EXPECT_EQ(pictEdit->PopupWindow()->Height(), 140);
  ASSERT_TRUE(pictEdit->ButtonOK() && pictEdit->ButtonCancel());
  EXPECT_EQ(pictEdit->ButtonCancel()->Caption(), u"&Cancel");
  EXPECT_GT(pictEdit->ButtonOK()->Top(), pictEdit->PopupImage()->BoundsRect().bottom - 1) << "below the picture";
  EXPECT_GOLDEN(win::headless::Screenshot(pictEdit->PopupWindow()->Handle()), "editors_ext", "blob_edit_popup_image");
  Key(win::VK_ESCAPE);
}

}  // namespace
}  // namespace editors_ext::testing
