// The layout view's cards on a real (virtual) X display: scripts/x11-smoke
// runs it on an Xvfb display of its own. With injected X events (XTest) a
// card's expand button folds it, a group's button inside another card folds
// only that card's group, and a double click on a caption folds that card.
// Then the carousel: a drag to the left turns later records to the front,
// two clicks on the scroll bar's right arrow turn the ring to the third
// record, and the form on the screen is the headless picture. Between them
// a card's value is edited in place: clicked, typed into, left by Tab.
//   x11_gridviews_layout_view <screenshot.png>
// Exit status 0 when every check passed; each failure is printed.
#include <cstdio>
#include <string>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridLayoutViewCards.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutUnits.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/message_loop.h"
#include "platform/win/win.h"
#include "platform/win/x11/x11_backend.h"
#include "tests/gridviews/gridviews_x11_carousel.h"
#include "tests/gridviews/x11/x11_grid_program.h"
#include "tests/support/x11_session.h"

#include <X11/keysym.h>

namespace {

using gridviews::TcxGridLayoutView;
using gridviews::TcxGridLayoutViewRecordViewInfo;

// AIndex counts the cards the view has laid out, not the records, so the two need not agree once
// the view is scrolled. The callers ask again after a click, and so read the layout as it stands
// then.
TcxGridLayoutViewRecordViewInfo* x11LayoutCard(TcxGridLayoutView* AView, int AIndex) {
  return static_cast<TcxGridLayoutViewRecordViewInfo*>(
      AView->LayoutViewInfo()->LayoutRecordsViewInfo()->LayoutItems(AIndex));
}

// Integer division rounds the middle towards zero: edges 10 and 31 give 20. An empty rectangle at
// the origin gives the point (0, 0).
ui::TPoint x11LayoutCentre(const ui::TRect& R) { return ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

// AGroup is the template's group, which all cards share; the lookup goes through ACard's own
// layout and so finds that card's picture of it. The result is in the coordinates of the view's
// site. An empty rectangle means that the card does not lay the group out, that it has no buttons,
// or that none of them is an expand button.
ui::TRect x11LayoutGroupButton(TcxGridLayoutViewRecordViewInfo* ACard, layout::TdxLayoutGroup* AGroup) {
  layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (!ACard->LayoutViewInfo()->FindItemViewInfo(AGroup, viewInfo)) return ui::TRect{};
  auto* group = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(viewInfo);
  if (!group || !group->ButtonsViewInfo()) return ui::TRect{};
  for (int i = 0; i < group->ButtonsViewInfo()->GetButtonViewInfoCount(); ++i)
    if (group->ButtonsViewInfo()->GetButtonViewInfos(i)->IsExpandButton())
      return group->ButtonsViewInfo()->GetButtonViewInfos(i)->BoundsRect();
  return ui::TRect{};
}

// Reads the state from the card's layout, which can differ from the template's. A group the card
// does not lay out counts as not expanded.
bool x11LayoutGroupExpanded(TcxGridLayoutViewRecordViewInfo* ACard, layout::TdxLayoutGroup* AGroup) {
  layout::TdxCustomLayoutItemViewInfo* viewInfo = nullptr;
  if (!ACard->LayoutViewInfo()->FindItemViewInfo(AGroup, viewInfo)) return false;
  auto* group = dynamic_cast<layout::TdxLayoutGroupViewInfo*>(viewInfo);
  return group && group->IsExpanded();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shot = argc > 1 ? argv[1] : "x11-gridviews-layout-view.png";
  testsupport::X11Session x11;
  if (!testsupport::StartGridOnX11(x11)) return 1;
  // The layout units start in list order and before the layout view's unit; the end of main stops
  // them the other way round.
  for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
  gridviews::cxGridLayoutViewUnitStart();
  ui::Application->Initialize();
  {
    // The form has no owner, so main frees it itself at the end of the block. The grid is created
    // with the form as its owner.
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetCaption(u"Integrador layout view smoke");
    form->SetBounds(40, 40, 680, 480);
    auto* grid = rtl::Create<grid::TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 660, 440);
    auto* view = grid->CreateView<TcxGridLayoutView>();
    view->SetName(u"lvPumps");
    // Columns of cards from the top left, as written for.
    view->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmMultiColumn);
    view->OptionsView()->SetCenterRecords(false);
    for (const char* caption : {"Produto", "Bomba", "Litros"}) {
      gridviews::TcxGridLayoutViewItem* item = view->CreateItem();
      item->SetCaption(rtl::S(caption));
      item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
    }
    // The container holds the one template that the cards follow. The items "Bomba" and "Litros"
    // move into the new group while "Produto" stays outside it, so a folded group still leaves a
    // value to see.
    layout::TdxLayoutContainer* container = view->Container();
    auto* supply = static_cast<layout::TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
    supply->SetCaption(u"Abastecimento");
    supply->ButtonOptions()->SetShowExpandButton(true);
    view->LayoutItems(1)->LayoutItem()->SetParent(supply);
    view->LayoutItems(2)->LayoutItem()->SetParent(supply);
    view->OptionsCustomize()->SetRecordExpanding(true);
    const char* products[] = {"Diesel", "Gasolina", "Etanol"};
    view->DataController()->SetRecordCount(12);
    // The products repeat every three records, so neighbours differ: record index 4 gets
    // "Gasolina", "5" and "500", between "Diesel" at index 3 and "Etanol" at index 5. The editing
    // checks further down rely on these three.
    for (int r = 0; r < 12; ++r) {
      view->DataController()->SetValue(r, 0, rtl::Variant(rtl::S(products[r % 3])));
      view->DataController()->SetValue(r, 1, rtl::Variant(rtl::IntToStr(r + 1)));
      view->DataController()->SetValue(r, 2, rtl::Variant(rtl::IntToStr(100 * (r + 1))));
    }
    grid->Levels()->Add()->SetGridView(view);
    form->Show();
    // The window has to be mapped and painted before injected events can reach it.
    x11.Settle(2000);
    view->LayoutViewInfo()->Recalculate();
    x11.Settle(300);

    // View infos give their bounds in the site's client coordinates, while the injected pointer
    // events take screen coordinates. Each point to click passes through here.
    auto screenPoint = [&](const ui::TPoint& P) { return view->Site()->ClientToScreen(P); };
    // The expand button on card 2's caption folds it.
    TcxGridLayoutViewRecordViewInfo* second = x11LayoutCard(view, 1);
    // The height is read before the click, as the measure the folded card must fall below.
    const int full = second->GetHeight();
    ui::TPoint p = screenPoint(x11LayoutCentre(second->ExpandButtonBounds()));
    x11.Click(p.x, p.y);
    x11.Settle(500);
    x11.Check(!view->ViewData()->GetRecord(1)->GetExpanded(), "the caption's expand button folded card 2");
    x11.Check(x11LayoutCard(view, 1)->GetHeight() < full, "card 2 shows only its caption");

    // The group's button inside card 3 folds that card's group only.
    TcxGridLayoutViewRecordViewInfo* third = x11LayoutCard(view, 2);
    // Card 3 is measured only now, after card 2 has folded, because a shorter card can move the
    // ones laid out after it.
    const ui::TRect button = x11LayoutGroupButton(third, supply);
    x11.Check(button.right > button.left, "card 3 shows its group's expand button");
    p = screenPoint(x11LayoutCentre(button));
    // The pause keeps this click apart from the one before, so that the two are not taken for a
    // double click.
    x11.Settle(600);
    x11.Click(p.x, p.y);
    x11.Settle(500);
    auto* record3 = static_cast<gridviews::TcxGridLayoutViewRecord*>(view->ViewData()->GetRecord(2));
    x11.Check(!x11LayoutGroupExpanded(x11LayoutCard(view, 2), supply), "card 3's group folded");
    // The fold is kept with the record as a copy of its own. That is why the next check can still
    // find the template's group and card 1 open.
    x11.Check(record3->HasCloneData(), "card 3's record keeps its folded group");
    x11.Check(x11LayoutGroupExpanded(x11LayoutCard(view, 0), supply) && supply->Expanded(),
              "the other cards and the template keep the group open");

    // A double click on card 1's caption folds it.
    x11.Settle(600);
    const ui::TRect caption = x11LayoutCard(view, 0)->CaptionBounds();
    // The point lies 12 pixels in from the caption's left edge and halfway down its height.
    p = screenPoint(ui::TPoint{caption.left + 12, (caption.top + caption.bottom) / 2});
    // No pause between the two clicks: they must come close enough together to count as one double
    // click.
    x11.Click(p.x, p.y);
    x11.Click(p.x, p.y);
    x11.Settle(500);
    x11.Check(!view->ViewData()->GetRecord(0)->GetExpanded(), "a double click on card 1's caption folded it");
    x11.Check(x11LayoutCard(view, 0)->CaptionText() == u"1 of 12", "card 1's caption reads \"1 of 12\"");

    // In-place editing: a click on card 5's "Produto" value opens its editor
    // there, the typed text goes into it and Tab writes it into record 5 and
    // moves on to "Bomba".
    view->OptionsBehavior()->SetFocusCellOnTab(true);
    view->LayoutViewInfo()->Recalculate();
    x11.Settle(600);
    TcxGridLayoutViewRecordViewInfo* fifth = nullptr;
    // The card is searched for by its record's index, 4 for the fifth record, since a card's place
    // in the layout need not be its record's number. If the record is not laid out, fifth stays
    // null and the editing steps are skipped.
    for (int i = 0; i < view->LayoutViewInfo()->LayoutRecordsViewInfo()->Count(); ++i)
      if (x11LayoutCard(view, i)->GridRecord()->Index() == 4) fifth = x11LayoutCard(view, i);
    x11.Check(fifth != nullptr, "card 5 is shown");
    if (fifth) {
      const ui::TRect value = fifth->ValueBoundsOf(view->LayoutItems(0));
      x11.Check(value.right > value.left, "card 5 shows its \"Produto\" value");
      p = screenPoint(x11LayoutCentre(value));
      x11.Click(p.x, p.y);
      x11.Settle(600);
      grid::TcxCustomGridTableController* controller = view->Controller();
      x11.Check(controller->FocusedRecordIndex() == 4 && controller->FocusedItem() == view->LayoutItems(0),
                "the click focuses card 5's \"Produto\"");
      x11.Check(controller->IsEditing(), "the click opens the editor");
      ui::TControl* edit = controller->EditingController()->Edit();
      // Without an editor the rectangle stays empty and the check fails on the null pointer first.
      // One pixel of difference is allowed at each edge.
      const ui::TRect r = edit ? edit->BoundsRect() : ui::TRect{};
      x11.Check(edit && r.left >= value.left - 1 && r.right <= value.right + 1 && r.top >= value.top - 1 &&
                    r.bottom <= value.bottom + 1,
                "the editor stands over the value");
      // End puts the caret behind the existing text and drops any selection, so the keys that
      // follow add to "Gasolina" instead of replacing it.
      x11.Key(XK_End);
      x11.Settle(300);
      // A space, "s", "1" and "0" turn "Gasolina" into "Gasolina s10". The pause lets each key be
      // handled before the next one.
      for (unsigned long sym : {XK_space, XK_s, XK_1, XK_0}) {
        x11.Key(sym);
        x11.Settle(150);
      }
      x11.Key(XK_Tab);
      x11.Settle(600);
      x11.Check(rtl::VarToStr(view->DataController()->GetValue(4, 0)) == u"Gasolina s10",
                "Tab writes the typed text into record 5");
      x11.Check(controller->FocusedRecordIndex() == 4 && controller->FocusedItem() == view->LayoutItems(1),
                "Tab moves on to \"Bomba\"");
      // The records on either side must be untouched, which shows that the edit went to the
      // focused record alone.
      x11.Check(rtl::VarToStr(view->DataController()->GetValue(3, 0)) == u"Diesel" &&
                    rtl::VarToStr(view->DataController()->GetValue(5, 0)) == u"Etanol",
                "the other records keep their values");
    }
    form->Free();
  }
  {
    // The carousel, as the headless reference turns it.
    using namespace gridviews_x11;
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetCaption(u"Integrador carousel smoke");
    form->SetBounds(100, 100, kCarouselX11FormWidth, kCarouselX11FormHeight);
    const CarouselX11Form f = BuildCarouselX11Form(form);
    form->Show();
    x11.Settle(2000);
    gridviews::TcxGridLayoutViewControllerCarouselHelper* ring = CarouselX11Helper(f.view);
    x11.Check(ring != nullptr, "the view runs the carousel");
    // Waits until the ring stops turning, for at most 5000, and tells whether it did. Front card
    // and top record are read only after this, as they may change while it turns.
    auto rest = [&] { return x11.LoopUntil([&] { return !ring->IsAnimating(); }, 5000); };
    x11.Check(CarouselX11FrontCaption(f.view) == u"1 of 20", "the first record stands in front");
    const ui::TPoint c = f.view->Site()->ClientToScreen(CarouselX11Centre(f.view));
    x11.MoveTo(c.x, c.y);
    x11.Settle(100);
    x11.ButtonState(1, true);
    // Multiplying before dividing keeps rounding from adding up, and the last step lands exactly
    // on the full distance. With a distance of 100 in 8 steps, for instance, the offsets would be
    // 12, 25, 37 and so on to 100.
    for (int i = 1; i <= kCarouselX11DragSteps; ++i) {
      x11.Settle(30);
      x11.MoveTo(c.x - kCarouselX11DragDistance * i / kCarouselX11DragSteps, c.y);
    }
    x11.Settle(30);
    x11.ButtonState(1, false);
    x11.Settle(100);
    x11.Check(rest(), "the dragged ring comes to rest");
    // The index counts from 0 and the caption from 1, hence the + 1 below. How far the ring turns
    // is left open; the checks ask only that it moved on and that caption and index agree.
    const int dragged = f.view->Controller()->TopRecordIndex();
    x11.Check(dragged >= 1, "the drag to the left brought a later record to the front");
    x11.Check(ring->OffsetAngle() == 0, "the ring rests on a card");
    x11.Check(CarouselX11FrontCaption(f.view) == rtl::IntToStr(dragged + 1) + u" of 20",
              "the front card is the record the ring rests on");
    std::printf("record in front after the drag: %d\n", dragged + 1);

    // Focus and top record both go back to the first record, so the two clicks below are counted
    // from a known place. The scroll bar is brought up to date before its arrow is looked up.
    f.view->Controller()->SetFocusedRecordIndex(0);
    f.view->Controller()->SetTopRecordIndex(0);
    rest();
    f.view->Site()->UpdateScrollBars();
    x11.Settle(300);
    // A negative x stands for a ring without a scroll bar.
    const ui::TPoint arrow = CarouselX11RightArrow(f.view);
    x11.Check(arrow.x >= 0, "the ring has its scroll bar");
    for (int i = 0; i < 2; ++i) {
      // The pause before each click makes them two single clicks, each turning the ring by one
      // record: index 0 becomes 2, which the caption shows as 3.
      x11.Settle(700);
      x11.Click(arrow.x, arrow.y);
    }
    x11.Settle(100);
    x11.Check(rest(), "the ring turned by the scroll bar comes to rest");
    x11.Check(f.view->Controller()->TopRecordIndex() == 2, "two clicks on the right arrow turn the ring two records");
    x11.Check(CarouselX11FrontCaption(f.view) == u"3 of 20", "the front card reads \"3 of 20\"");
    // The pointer is parked in the form's corner, away from the cards and the scroll bar, so that
    // no hover effect on them gets into the picture.
    const ui::TPoint corner = form->ClientToScreen(ui::TPoint{2, 2});
    x11.MoveTo(corner.x, corner.y);
    x11.Settle(1500);
    win::RECT wr;
    win::GetWindowRect(form->Handle(), &wr);
    // The last four characters are taken for the extension: "out.png" becomes "out-carousel.png".
    // A name of four characters or fewer just gets "-carousel" added.
    const std::string ringShot = shot.size() > 4 ? shot.substr(0, shot.size() - 4) + "-carousel.png" : shot + "-carousel";
    x11.CheckIsHeadlessPicture(x11.Grab(wr), "tests/gridviews/golden/x11_layout_view_carousel.png", ringShot);
    form->Free();
  }
  gridviews::cxGridLayoutViewUnitStop();
  // The list is held in a local variable because both reverse iterators must come from the same
  // list. Both forms are freed by now, so no control outlives the units it uses.
  const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
  for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  grid::cxGridUnitsStop();
  lists::cxPCPaintersUnitStop();
  lists::cxPCUnitStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  win::SetBackend(nullptr);
  return x11.Failures() == 0 ? 0 : 1;
}
