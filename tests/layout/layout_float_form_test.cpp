// Floating groups in their float form on a headless screen: the form and its
// inner layout, the shadow ring round it, following the owner form through
// minimising and closing, clicks that leave the owner active, a group parked
// off screen casting no shadow, and a float form freed from inside its own
// handler.
#include <gtest/gtest.h>

#include <string>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutFloatForm.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/gdi/region.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

class LayoutFloatFormTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    form->SetBounds(40, 40, 420, 300);
    form->SetColor(ui::clWhite);
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetName(u"Layout2");
    control->SetParent(form.get());
    control->SetBounds(10, 10, 380, 240);
    control->Font()->SetName(u"Tahoma");
    control->Font()->SetHeight(-11);
    control->OptionsItem()->SetAllowFloatingGroups(true);
    group = static_cast<TdxLayoutGroup*>(control->Container()->CreateItem(TdxLayoutGroup::classInfo(), control->Items()));
    group->SetCaption(u"Abastecimento");
    group->SetAllowFloating(true);
    plate = addEdit(u"Placa", u"ABC1D23");
    litres = addEdit(u"Litros", u"42,5");
    addEdit(u"Posto", u"Posto Central", control->Items());
    win::headless::ProcessMessages();
  }
  ui::TEdit* addEdit(const String& ACaption, const String& AText, TdxCustomLayoutGroup* AGroup = nullptr) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    auto* item = static_cast<TdxLayoutItem*>(
        control->Container()->CreateItem(TdxLayoutItem::classInfo(), AGroup ? AGroup : group));
    item->SetCaption(ACaption);
    item->SetControl(edit);
    edit->SetText(AText);
    return edit;
  }
  TdxLayoutFloatForm* floatAt(int AX, int AY) {
    group->MakeFloat(TPoint{AX, AY}, false);
    win::headless::ProcessMessages();
    return dynamic_cast<TdxLayoutFloatForm*>(group->FloatForm());
  }
  static bool shows(ui::TWinControl* AControl) {
    return AControl->HandleAllocated() && win::IsWindowVisible(AControl->Handle());
  }

  TdxLayoutControl* control = nullptr;
  TdxLayoutGroup* group = nullptr;
  ui::TEdit* plate = nullptr;
  ui::TEdit* litres = nullptr;
};

TEST_F(LayoutFloatFormTest, AFloatingGroupLivesInABorderlessTopmostFormWithItsOwnLayout) {
  TdxLayoutFloatForm* f = floatAt(120, 100);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(group->IsFloat());
  EXPECT_TRUE(shows(f));
  EXPECT_EQ(f->Left(), 120);
  EXPECT_EQ(f->Top(), 100);
  const auto style = win::DWORD(win::GetWindowLongW(f->Handle(), win::GWL_STYLE));
  const auto exStyle = win::DWORD(win::GetWindowLongW(f->Handle(), win::GWL_EXSTYLE));
  EXPECT_TRUE(style & win::WS_BORDER);
  EXPECT_FALSE((style & win::WS_CAPTION) == win::WS_CAPTION) << "no title bar";
  EXPECT_TRUE(exStyle & win::WS_EX_TOPMOST);
  EXPECT_EQ(f->OwnerForm(), form.get());
  TdxLayoutControl* inner = f->LayoutControl();
  EXPECT_EQ(inner->Name(), u"FloatingLayout");
  EXPECT_EQ(inner->Container()->MasterContainer(), control->Container());
  EXPECT_TRUE(inner->OptionsItem()->AllowFloatingGroups());
  EXPECT_EQ(group->Container(), inner->Container());
  EXPECT_EQ(group->Parent(), inner->Items());
  // The group's edits moved with it, and the form fits the inner layout.
  EXPECT_EQ(plate->Parent(), inner);
  EXPECT_EQ(plate->Text(), u"ABC1D23");
  EXPECT_EQ(litres->Text(), u"42,5");
  EXPECT_EQ(litres->Parent(), inner);
  EXPECT_EQ(group->Caption(), u"Abastecimento");
  EXPECT_EQ(f->ClientWidth(), inner->Width());
  EXPECT_EQ(f->ClientHeight(), inner->Height());
  EXPECT_GT(inner->Height(), plate->Height() * 2) << "both rows show";

  // Home again: the group returns to its place in the layout.
  group->LandingFloat();
  win::headless::ProcessMessages();
  EXPECT_FALSE(group->IsFloat());
  EXPECT_EQ(group->Parent(), control->Items());
  EXPECT_EQ(plate->Parent(), control);
  EXPECT_FALSE(shows(f));
}

// The float form and its shadow are made whole: nothing made after them
// counts as still loading, and the float form's own layout answers hit
// tests (a half-made form kept every later component "loading").
TEST_F(LayoutFloatFormTest, AFloatFormIsMadeWholeAndItsLayoutAnswersHitTests) {
  TdxLayoutFloatForm* f = floatAt(120, 100);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(rtl::IsLoading()) << "no loading bracket left open";
  TdxLayoutControl* inner = f->LayoutControl();
  EXPECT_FALSE(inner->Container()->ComponentState().contains(rtl::TComponentStateItem::csLoading));
  EXPECT_FALSE(f->Shadow()->ComponentState().contains(rtl::TComponentStateItem::csLoading));
  std::unique_ptr<rtl::TComponent> later(rtl::Create<rtl::TComponent>(nullptr));
  EXPECT_FALSE(later->ComponentState().contains(rtl::TComponentStateItem::csLoading));
  TdxCustomLayoutItem* item = inner->FindItem(plate);
  ASSERT_NE(item, nullptr);
  const TRect r = item->ViewInfo()->Bounds();
  TdxCustomLayoutHitTest* hit = inner->GetHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(hit->HitTestCode(), 10);
  EXPECT_EQ(hit->Item(), item);
  // The floating group shows its home button, which puts it back.
  auto* buttons = static_cast<TdxLayoutGroupViewInfo*>(group->ViewInfo())->ButtonsViewInfo();
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->GetButtonViewInfoCount(), 1);
  EXPECT_TRUE(buttons->GetButtonViewInfos(0)->IsHomeButton());
  EXPECT_EQ(buttons->GetButtonViewInfos(0)->GetHintText(), u"Stop Float");
}

TEST_F(LayoutFloatFormTest, TheShadowIsAFivePixelRingWithAFaintFrameAndNoneWhenParked) {
  TdxLayoutFloatForm* f = floatAt(120, 100);
  ASSERT_NE(f, nullptr);
  TdxLayoutShadowPart* shadow = f->Shadow();
  ASSERT_TRUE(shows(shadow));
  const TRect fr = f->BoundsRect();
  EXPECT_EQ(shadow->BoundsRect(), (TRect{fr.left - 5, fr.top - 5, fr.right + 5, fr.bottom + 5}));
  EXPECT_EQ(shadow->OwnerRect(), (TRect{5, 5, fr.right - fr.left + 5, fr.bottom - fr.top + 5}));
  // The shadow's region leaves the form out.
  const gdi::HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(win::GetWindowRgn(shadow->Handle(), rgn), 0);
  EXPECT_TRUE(gdi::PtInRegion(rgn, 2, 2));
  EXPECT_TRUE(gdi::PtInRegion(rgn, 4, 20));
  EXPECT_FALSE(gdi::PtInRegion(rgn, 5, 20));
  EXPECT_FALSE(gdi::PtInRegion(rgn, 40, 20));
  gdi::DeleteObject(rgn);
  // Directly behind the float form.
  EXPECT_EQ(win::GetWindow(f->Handle(), win::GW_HWNDNEXT), shadow->Handle());

  // What a person sees over the owner's layout: darker just outside the
  // form's edge, fading to the layout's own colour 5 pixels out.
  const gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  const int y = (fr.top + fr.bottom) / 2;
  const auto grey = [&](int x) { return int(screen.at(x, y) & 0xFF); };
  const int back = grey(fr.left - 12);
  const int frame = grey(fr.left - 1), near = grey(fr.left - 2), far = grey(fr.left - 6);
  EXPECT_LT(frame, back) << "the faint frame one pixel outside";
  EXPECT_LT(near, back) << "the shadow";
  EXPECT_LE(near, grey(fr.left - 4)) << "it fades outwards";
  EXPECT_EQ(far, back) << "nothing beyond 5 pixels";
  EXPECT_GT(near, back - 60) << "soft, not black";
  gdi::ImageBGRA around(fr.right - fr.left + 40, fr.bottom - fr.top + 40);
  for (int yy = 0; yy < around.height; ++yy)
    for (int xx = 0; xx < around.width; ++xx) around.at(xx, yy) = screen.at(fr.left - 20 + xx, fr.top - 20 + yy);
  EXPECT_GOLDEN(around, "layout", "float_group_shadow");

  // Parked at 10000 to paint a drag image: no shadow.
  f->SetBounds(dxLayoutFloatParkedLeft, dxLayoutFloatParkedLeft, f->Width(), f->Height());
  win::headless::ProcessMessages();
  EXPECT_FALSE(shows(shadow));
  f->SetBounds(140, 110, f->Width(), f->Height());
  win::headless::ProcessMessages();
  EXPECT_TRUE(shows(shadow));
  EXPECT_EQ(shadow->Left(), 135);
}

TEST_F(LayoutFloatFormTest, MinimisingTheOwnerHidesTheGroupAndRestoringBringsItBackInPlace) {
  TdxLayoutFloatForm* f = floatAt(120, 100);
  ASSERT_NE(f, nullptr);
  const TRect before = f->BoundsRect();
  win::ShowWindow(form->Handle(), win::SW_MINIMIZE);
  win::headless::ProcessMessages();
  ASSERT_TRUE(win::IsIconic(form->Handle()));
  EXPECT_FALSE(shows(f));
  EXPECT_FALSE(shows(f->Shadow()));
  EXPECT_TRUE(f->Shown()) << "still floating: it comes back";

  win::ShowWindow(form->Handle(), win::SW_RESTORE);
  win::headless::ProcessMessages();
  EXPECT_TRUE(shows(f));
  EXPECT_TRUE(shows(f->Shadow()));
  EXPECT_EQ(f->BoundsRect(), before);

  // Hidden by code, the owner takes the group with it as well.
  form->Hide();
  win::headless::ProcessMessages();
  EXPECT_FALSE(shows(f));
  form->Show();
  win::headless::ProcessMessages();
  EXPECT_TRUE(shows(f));
}

TEST_F(LayoutFloatFormTest, AClickIntoTheGroupLeavesTheOwnerActiveAndSystemCloseClosesTheOwner) {
  TdxLayoutFloatForm* f = floatAt(120, 100);
  ASSERT_NE(f, nullptr);
  form->SetFocus();
  win::headless::ProcessMessages();
  ASSERT_EQ(win::GetActiveWindow(), form->Handle());
  // A click on the float form's caption band (no control there).
  const TPoint p = f->ClientToScreen(TPoint{f->ClientWidth() - 3, 3});
  win::headless::Click(p.x, p.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(win::GetActiveWindow(), form->Handle()) << "the float form never takes the activation";
  EXPECT_TRUE(shows(f));

  bool closed = false;
  form->SetOnClose(ui::TCloseEvent::fromClosure(this, [&](rtl::TObject*, ui::TCloseAction&) { closed = true; }));
  win::headless::CloseRequest(f->Handle());
  win::headless::ProcessMessages();
  EXPECT_TRUE(closed) << "the owner form was asked to close";
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(shows(f)) << "and the floating group went with it";
  EXPECT_TRUE(group->IsFloat()) << "the group itself was not closed";
}

TEST_F(LayoutFloatFormTest, AGroupFreedByAButtonInsideItsFloatFormGoesAfterTheClick) {
  auto* remove = rtl::Create<ui::TButton>(form.get());
  remove->SetCaption(u"Remover");
  auto* item = static_cast<TdxLayoutItem*>(control->Container()->CreateItem(TdxLayoutItem::classInfo(), group));
  item->SetControl(remove);
  TdxLayoutFloatForm* f = floatAt(120, 100);
  ASSERT_NE(f, nullptr);
  const win::HWND floatWindow = f->Handle();
  remove->SetOnClick(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
    remove->SetOnClick({});
    group->Free();
  }));
  // The click travels through the float form's own window procedure.
  win::SendMessageW(floatWindow, win::WM_COMMAND, win::MAKEWPARAM(0, win::BN_CLICKED),
                    reinterpret_cast<win::LPARAM>(remove->Handle()));
  EXPECT_TRUE(win::IsWindow(floatWindow)) << "kept until its handler returned";
  EXPECT_FALSE(win::IsWindowVisible(floatWindow));
  win::headless::ProcessMessages();
  EXPECT_FALSE(win::IsWindow(floatWindow)) << "then freed";
  EXPECT_EQ(control->Items()->Count(), 1) << "the layout keeps its other item";
}

}  // namespace
}  // namespace layout_test
