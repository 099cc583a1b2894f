// Combo boxes on a headless screen, one sheet per painter: a closed box
// with its text, and an open sizeable one whose popup shows its list (a
// highlighted row, a scroll bar), the system panel with the grip and the
// close button, and the shadow. Besides the picture the test checks the
// popup's place, the list's rows and text, and the shadow's pixels.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/lookandfeel/cxContainer.h"
#include "platform/rtl/ustring.h"
#include "platform/theme/theme.h"
#include "platform/win/headless.h"
#include "tests/editors/drop_down_support.h"
#include "tests/support/golden.h"

using namespace editors;
using lookandfeel::TcxLookAndFeelKind;

namespace {

struct DropDownSheetCase {
  const char* name;
  TcxLookAndFeelKind kind;
  bool native;
};

class DropDownGolden : public editorstest::DropDownTest, public testing::WithParamInterface<DropDownSheetCase> {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    core::dxCoreInitialization();
    theme::SetThemesEnabled(GetParam().native);
  }
  void TearDown() override {
    core::dxSetVisualStylesProvider(nullptr);
    theme::SetThemesEnabled(false);
    DropDownTest::TearDown();
  }
  TcxComboBox* PlaceSheetCombo(int top) {
    auto* combo = Place<TcxComboBox>(10, top, 170, 21);
    combo->Style()->LookAndFeel()->SetKind(GetParam().kind);
    combo->Style()->LookAndFeel()->SetNativeStyle(GetParam().native);
    for (const char16_t* item : {u"Diesel S10", u"Diesel S500", u"Etanol", u"Gasolina comum", u"Gasolina aditivada",
                                 u"GNV", u"Arla 32", u"Querosene", u"Biodiesel"})
      combo->Properties()->Items()->Add(item);
    return combo;
  }
};

constexpr int kSheetWidth = 300;
constexpr int kSheetHeight = 230;

}  // namespace

TEST_P(DropDownGolden, ClosedAndOpenComboBoxesMatchTheAcceptedSheet) {
  form()->SetBounds(0, 0, kSheetWidth, kSheetHeight);
  form()->SetColor(ui::clBtnFace);
  auto* closed = PlaceSheetCombo(10);
  closed->SetItemIndex(0);
  auto* open = PlaceSheetCombo(40);
  open->Style()->SetShadow(true);
  open->Style()->SetPopupCloseButton(true);
  open->Properties()->SetDropDownSizeable(true);
  open->Properties()->SetDropDownRows(5);
  open->SetItemIndex(2);
  Focus(open);
  Key(win::VK_F4);
  ASSERT_TRUE(open->DroppedDown());
  Key(win::VK_DOWN);
  Process();
  EXPECT_EQ(rtl::StringToUtf8(closed->Text()), "Diesel S10");
  EXPECT_EQ(rtl::StringToUtf8(open->Text()), "Etanol");

  TcxCustomEditPopupWindow* popup = open->PopupWindow();
  TcxCustomComboBoxListBox* list = open->GetLookupData()->ComboList();
  const TRect e = EditScreenBounds(open);
  const TRect r = PopupBounds(open);
  EXPECT_EQ(r.left, e.left);
  EXPECT_EQ(r.top, e.bottom);
  const int shadow = GetParam().native ? 0 : 3;  // a native editor has no shadow
  EXPECT_EQ(open->ViewInfo()->Shadow, !GetParam().native);
  EXPECT_EQ(r.right - r.left, e.right - e.left + shadow) << "as wide as the editor and its shadow";
  EXPECT_EQ(list->ItemIndex(), 3) << "the highlight moved one row";
  EXPECT_EQ(rtl::StringToUtf8(list->GetItem(list->ItemIndex())), "Gasolina comum");
  EXPECT_EQ(list->ClientHeight(), 5 * list->GetItemHeight(0));
  TcxCustomEditPopupWindowViewInfo* vi = popup->GetViewInfo();
  EXPECT_FALSE(core::cxRectIsEmpty(vi->SizeGripRect));
  EXPECT_FALSE(core::cxRectIsEmpty(vi->CloseButtonRect));
  EXPECT_LT(vi->CloseButtonRect.right, vi->SizeGripRect.left) << "close button left, grip right";

  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  gdi::ImageBGRA sheet(kSheetWidth, kSheetHeight);
  for (int y = 0; y < kSheetHeight; ++y)
    for (int x = 0; x < kSheetWidth; ++x) sheet.at(x, y) = screen.at(x, y);
  if (!GetParam().native) {
    // The shadow: below the popup's frame from 3 pixels in, right of it from
    // 3 pixels down; the corner at the top right shows what lies beneath.
    const std::uint32_t shadow = 0xFF000000u | std::uint32_t(gdi::GetSysColor(gdi::COLOR_BTNSHADOW) & 0xFFFFFF);
    const auto rgb = [](std::uint32_t bgra) { return bgra & 0xFFFFFF; };
    const std::uint32_t expected =
        ((shadow & 0xFF) << 16) | (shadow & 0xFF00) | ((shadow >> 16) & 0xFF);  // COLORREF to BGRA
    EXPECT_EQ(rgb(screen.at(r.right - 1, r.bottom - 2)), rgb(expected));
    EXPECT_EQ(rgb(screen.at(r.left + 5, r.bottom - 1)), rgb(expected));
    EXPECT_NE(rgb(screen.at(r.right - 1, r.top + 1)), rgb(expected)) << "no shadow at the top right corner";
  }
  EXPECT_GOLDEN(sheet, "editors", std::string("drop_downs_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Sheets, DropDownGolden,
                         testing::Values(DropDownSheetCase{"standard", TcxLookAndFeelKind::lfStandard, false},
                                         DropDownSheetCase{"flat", TcxLookAndFeelKind::lfFlat, false},
                                         DropDownSheetCase{"ultraflat", TcxLookAndFeelKind::lfUltraFlat, false},
                                         DropDownSheetCase{"office11", TcxLookAndFeelKind::lfOffice11, false},
                                         DropDownSheetCase{"native", TcxLookAndFeelKind::lfStandard, true}),
                         [](const testing::TestParamInfo<DropDownSheetCase>& info) {
                           return std::string(info.param.name);
                         });
