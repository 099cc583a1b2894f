// The customization form of the row view: where it opens, what its items
// page lists, its watchdog (minimised application, hidden site), drags of
// its rows into the view and of the view's items into it.
#include <gtest/gtest.h>

#include <vector>

#include "lib/core/cxCanvasText.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridCustomizationForm.h"
#include "platform/win/window.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

// Each test gets a view whose items are captioned by letter and drives it as a user would: open
// shows the form, rowPoint and headerPoint give screen positions, and press, moveTo and release
// perform a drag. The drag object is read between those steps, because it exists only while the
// drag runs.
class Customization : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // These are static and keep their values from one test to the next, so they are set back
    // before the view is made.
    RowItemMovingObject::removable = true;
    RowCustomizationForm::destroyed = RowCustomizationForm::destroyedInsideItsEvent = 0;
    g = PlaceGrid(20, 250, kRowWorldWidth, kRowWorldHeight);
    view = g->CreateView<HeaderRowView>();
    g->Levels()->Add()->SetGridView(view);
    FillRowWorld(view, 50, 6, 60);
    // Item 0 becomes "Col A", item 5 "Col F", so the texts in the list identify the items and
    // their order.
    for (int i = 0; i < view->ItemCount(); ++i)
      view->Items(i)->SetCaption(rtl::String(u"Col ") + rtl::String(1, char16_t(u'A' + i)));
    Process();
  }
  void TearDown() override {
    // A failed ASSERT can leave a test with the button still down. Letting it up here ends the
    // press before the grid is destroyed.
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    Process();
    GridTest::TearDown();
  }
  // Gives null when customization was refused or the form is of another class. Process runs before
  // the form is fetched so that it has settled.
  RowCustomizationForm* open() {
    view->Controller()->SetCustomization(true);
    Process();
    return dynamic_cast<RowCustomizationForm*>(view->Controller()->CustomizationForm());
  }
  // Needs an open form, as the pointer is not checked. It is looked up on each call because the
  // form is freed whenever customization ends.
  grid::TcxCustomGridTableItemsListBox* list() {
    auto* form = static_cast<RowCustomizationForm*>(view->Controller()->CustomizationForm());
    return form->ItemsListBox();
  }
  std::vector<rtl::String> listed() {
    std::vector<rtl::String> result;
    for (int i = 0; i < list()->Count(); ++i) result.push_back(list()->Items()->Strings(i));
    return result;
  }
  // Starts at the middle of the row and adds the offsets, which may lead out of the row or of the
  // list; (0, 0, 40) is 40 pixels below the first row's centre.
  ui::TPoint rowPoint(int AIndex, int ADx = 0, int ADy = 0) {
    lookandfeel::TcxCustomInnerListBox* inner = list()->InnerListBox();
    const ui::TRect r = inner->ItemRect(AIndex);
    return inner->ClientToScreen(ui::TPoint{(r.left + r.right) / 2 + ADx, (r.top + r.bottom) / 2 + ADy});
  }
  // Uses the header cell's current bounds, so after items move or hide, the same index can mean
  // another item.
  ui::TPoint headerPoint(int AIndex, int ADx = 0) {
    const ui::TRect r = view->Header()->cells.at(static_cast<size_t>(AIndex))->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2 + ADx, (r.top + r.bottom) / 2});
  }
  void press(const ui::TPoint& p) {
    // The pointer is moved to the place first, so the button goes down where the control already
    // expects the pointer.
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    Process();
  }
  void moveTo(const ui::TPoint& p) {
    win::headless::MouseMove(p.x, p.y);
    Process();
  }
  void release(const ui::TPoint& p) {
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
    // Lets a second of timer time pass, so work that follows the drop is finished before the test
    // looks at the result.
    Advance(1000);
  }
  RowItemMovingObject* drag() {
    return dynamic_cast<RowItemMovingObject*>(view->Controller()->DragAndDropObject());
  }
  grid::TcxGrid* g = nullptr;
  HeaderRowView* view = nullptr;
};

TEST_F(Customization, OpensBesideTheSiteWithItsItemsPage) {
  RowCustomizationForm* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(win::IsWindowVisible(form->Handle()));
  EXPECT_EQ(form->Caption(), u"Customization");
  EXPECT_EQ(form->BorderStyle(), ui::bsSizeToolWin);
  const ui::TRect site = view->Site()->ClientRect();
  const ui::TPoint corner = view->Site()->ClientToScreen(ui::TPoint{site.right, site.bottom});
  EXPECT_EQ(form->BoundsRect(), (ui::TRect{corner.x - 180, corner.y - 300, corner.x, corner.y}));
  // The margin follows the font and uses whole-number division: a text height of 13 gives 2.
  EXPECT_EQ(form->ContentOffset(), core::cxTextHeight(form->Font()) / 6);
  const ui::TRect pages = form->PageControl()->BoundsRect();
  EXPECT_EQ(pages.left, form->ContentOffset());
  EXPECT_EQ(pages.right, form->ClientWidth() - form->ContentOffset());
  ASSERT_NE(form->ItemsPage(), nullptr);
  EXPECT_EQ(form->ItemsPage()->Caption(), u"Columns");
  EXPECT_EQ(form->PageControl()->ActivePage(), form->ItemsPage());
  // Opening twice keeps the one form; switching off frees it.
  view->Controller()->SetCustomization(true);
  EXPECT_EQ(view->Controller()->CustomizationForm(), form);
  view->Controller()->SetCustomization(false);
  EXPECT_EQ(view->Controller()->CustomizationForm(), nullptr);
  // The controller's pointer being null would not prove that the form was freed; the destructor's
  // counter does.
  EXPECT_EQ(RowCustomizationForm::destroyed, 1);
}

TEST_F(Customization, OpeningAndClosingTheFormFiresTheViewsCustomizationEvent) {
  std::vector<bool> seen;  // whether the form showed at each event
  view->SetOnCustomization(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject* ASender) {
    EXPECT_EQ(ASender, view);
    seen.push_back(view->Controller()->CustomizationForm() != nullptr);
  }));
  open();
  view->Controller()->SetCustomization(false);
  // On opening, the event comes once the form can be reached; on closing, it comes after the
  // controller has let go of it. A handler must therefore not count on a form when customization
  // ends.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The closure refers to the local vector, so it is removed while that vector still exists; the
  // view lives longer than the test body.
  view->SetOnCustomization({});
}

TEST_F(Customization, TheItemsPageListsHiddenMovableItemsInItemOrder) {
  grid::TcxCustomGridTableItem* const* items = nullptr;
  (void)items;
  // Items 0, 1, 3 and 4 are hidden. Item 1 is barred from customization and item 3 may not be
  // moved, which leaves A and E. Item 4 was hidden first yet is listed last, so the order is that
  // of the items and not of the hiding.
  view->Items(4)->SetVisible(false);
  view->Items(0)->SetVisible(false);
  view->Items(1)->SetVisible(false);
  view->Items(1)->SetVisibleForCustomization(false);
  view->Items(3)->SetVisible(false);
  view->Items(3)->Options()->SetMoving(false);
  open();
  EXPECT_EQ(listed(), (std::vector<rtl::String>{u"Col A", u"Col E"}));
  // Shown and hidden items follow at once.
  view->Items(5)->SetVisible(false);
  view->Items(0)->SetVisible(true);
  EXPECT_EQ(listed(), (std::vector<rtl::String>{u"Col E", u"Col F"}));
  // A refill after the last rows went keeps a current row that exists.
  list()->SetItemIndex(1);
  view->Items(5)->SetVisible(true);
  EXPECT_EQ(list()->ItemIndex(), 0);
  view->Items(4)->SetVisible(true);
  EXPECT_EQ(list()->Count(), 0);
  EXPECT_EQ(list()->ItemIndex(), -1);
}

TEST_F(Customization, MinimisingHidesTheFormAndRestoringShowsItWithoutTheFocus) {
  ui::TForm* main = nullptr;
  ui::Application->CreateForm(main);
  main->SetBounds(600, 0, 100, 100);
  main->Show();
  Process();
  RowCustomizationForm* form = open();
  // Focus goes back to the view, so the form does not hold it when it is hidden and shown.
  view->Controller()->SetFocus(false);
  Process();
  main->SetWindowState(ui::TWindowState::wsMinimized);
  // The form follows the application's state by a timer and not at once, so time has to pass
  // before its visibility is checked.
  Advance(150);
  EXPECT_FALSE(win::IsWindowVisible(form->Handle()));
  main->SetWindowState(ui::TWindowState::wsNormal);
  Process();
  // Noted after the restore but before the timer shows the form again, so any focus or activation
  // the form took would show as a difference.
  const win::HWND focused = win::GetFocus();
  const win::HWND active = win::GetActiveWindow();
  Advance(150);
  EXPECT_TRUE(win::IsWindowVisible(form->Handle()));
  EXPECT_EQ(win::GetFocus(), focused);
  EXPECT_EQ(win::GetActiveWindow(), active);
  EXPECT_NE(win::GetActiveWindow(), form->Handle());
  // Minimising only hides the form: it is the same object after the restore, not a new one.
  EXPECT_EQ(view->Controller()->CustomizationForm(), form);
  view->Controller()->SetCustomization(false);
  main->Free();
}

TEST_F(Customization, HidingTheSiteClosesTheFormAfterItsTimerEvent) {
  open();
  g->Hide();
  Advance(150);
  EXPECT_FALSE(view->Controller()->Customization());
  EXPECT_EQ(view->Controller()->CustomizationForm(), nullptr);
  EXPECT_EQ(RowCustomizationForm::destroyed, 1);
  // The timer event that notices the hidden site runs in the form itself. Freeing the form there
  // would leave the event running in a destroyed object, so the release has to wait until the
  // event has returned.
  EXPECT_EQ(RowCustomizationForm::destroyedInsideItsEvent, 0);
}

TEST_F(Customization, JitterOnARowStartsNothingAndADragStartsFromTheRow) {
  grid::TcxCustomGridTableItem* hidden = view->Items(2);
  hidden->SetVisible(false);
  open();
  ASSERT_EQ(list()->Count(), 1);
  press(rowPoint(0));
  // Offsets of one or two pixels from the press stay below the distance that starts a drag; the
  // move by 30 further down exceeds it.
  moveTo(rowPoint(0, 1, 1));
  moveTo(rowPoint(0, -2, 0));
  EXPECT_EQ(view->Site()->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  moveTo(rowPoint(0, -30, 0));
  ASSERT_NE(drag(), nullptr);
  EXPECT_EQ(drag()->SourceItem(), hidden);
  EXPECT_EQ(drag()->SourceItemContainerKind(), grid::ckCustomizationForm);
  // The drag image is the list's row.
  const ui::TRect row = list()->InnerListBox()->ItemRect(0);
  EXPECT_EQ(drag()->DragImage()->Width(), row.right - row.left);
  EXPECT_EQ(drag()->DragImage()->Height(), row.bottom - row.top);
  // Over the form it is accepted, whatever may be removed.
  RowItemMovingObject::removable = false;
  moveTo(rowPoint(0, 0, 40));
  EXPECT_EQ(drag()->DestItemContainerKind(), grid::ckCustomizationForm);
  // Dropped on the header it shows again where it lands.
  moveTo(headerPoint(0, -10));
  EXPECT_EQ(drag()->DestItemContainerKind(), ckRowHeader);
  // The point is 10 pixels left of the first cell's centre, so the item lands before that cell and
  // takes both index 0 and the first visible place.
  release(headerPoint(0, -10));
  EXPECT_TRUE(hidden->Visible());
  EXPECT_EQ(view->VisibleItems(0), hidden);
  EXPECT_EQ(hidden->Index(), 0);
  EXPECT_EQ(list()->Count(), 0);
}

TEST_F(Customization, AnItemThatMayNotGoIsRefusedOverTheForm) {
  RowCustomizationForm* form = open();
  const ui::TPoint overForm = form->ClientToScreen(ui::TPoint{60, 150});
  // The refused drop comes first because it changes nothing, so the second pass can take hold of
  // the same header. The other way round, the first item would already be hidden.
  for (bool removable : {false, true}) {
    SCOPED_TRACE(removable);
    RowItemMovingObject::removable = removable;
    press(headerPoint(0));
    // Ten pixels are enough to start the drag while the pointer is still over the header.
    moveTo(headerPoint(0, 10));
    ASSERT_NE(drag(), nullptr);
    moveTo(overForm);
    EXPECT_EQ(drag()->DestItemContainerKind(), removable ? grid::ckCustomizationForm : grid::ckNone);
    EXPECT_EQ(ui::Screen->Cursor(), removable ? ui::crArrow : grid::crcxGridNoDrop);
    release(overForm);
  }
  // The accepted drop hid it and listed it.
  EXPECT_FALSE(view->Items(0)->Visible());
  EXPECT_EQ(listed(), (std::vector<rtl::String>{u"Col A"}));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Shared by both pictures below, so a change here loosens or tightens the two comparisons
// together.
testing_support::GoldenOptions customizationGoldenOptions() {
  testing_support::GoldenOptions o;
  o.channelTolerance = 48;
  o.maxDifferingPixels = 80;
  return o;
}

// The form as a real window with two hidden items, its texts checked
// through its list; and the whole screen while a header is dragged over
// the view, its arrows and picture in place.
TEST_F(Customization, GoldenTheFormAndTheScreenDuringADrag) {
  // The native style is switched off and a fixed kind chosen, so the pictures do not depend on the
  // theme of the machine.
  g->LookAndFeel()->SetNativeStyle(false);
  g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  view->Items(1)->SetVisible(false);
  view->Items(4)->SetVisible(false);
  RowCustomizationForm* form = open();
  EXPECT_EQ(listed(), (std::vector<rtl::String>{u"Col B", u"Col E"}));
  form->Invalidate();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(form->Handle()), "grid", "customization_form",
                customizationGoldenOptions());
  // Closed before the drag, so that the form is not part of the whole-screen picture.
  view->Controller()->SetCustomization(false);
  Process();
  press(headerPoint(0));
  // The first move starts the drag and the second carries it to the right of the third header's
  // centre, where the arrows mark the place for the drop.
  moveTo(headerPoint(0, 10));
  moveTo(headerPoint(2, 12));
  ASSERT_NE(drag(), nullptr);
  // Checked before the picture is taken, so missing arrows are reported as such and not as a mere
  // difference in pixels.
  ASSERT_TRUE(drag()->Arrows(grid::TcxGridArrowNumber::anFirst)->ImageVisible());
  g->InvalidateWithChildren();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(nullptr), "grid", "screen_during_drag", customizationGoldenOptions());
  // Escape ends the drag without a drop, so the button release in TearDown moves no item.
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
}

}  // namespace
}  // namespace grid_test
