#pragma once
// The carousel the layout view's X11 test turns, built the same way on the
// headless screen for its reference picture: twenty cards of two items on a
// borderless form, the ring at rest on the first record.
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridLayoutViewCarouselMode.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"

namespace gridviews_x11 {

inline constexpr int kCarouselX11FormWidth = 560;
inline constexpr int kCarouselX11FormHeight = 380;
inline constexpr int kCarouselX11Records = 20;
// The drag across the ring: from the content's centre this far to the left.
inline constexpr int kCarouselX11DragDistance = 140;
inline constexpr int kCarouselX11DragSteps = 7;

struct CarouselX11Form {
  grid::TcxGrid* grid = nullptr;
  gridviews::TcxGridLayoutView* view = nullptr;
};

inline CarouselX11Form BuildCarouselX11Form(ui::TForm* AForm) {
  CarouselX11Form result;
  AForm->SetBorderStyle(ui::bsNone);
  result.grid = rtl::Create<grid::TcxGrid>(AForm);
  result.grid->SetParent(AForm);
  result.grid->SetBounds(0, 0, kCarouselX11FormWidth, kCarouselX11FormHeight);
  gridviews::TcxGridLayoutView* view = result.grid->CreateView<gridviews::TcxGridLayoutView>();
  result.view = view;
  view->SetName(u"lvRing");
  for (const char* caption : {"Produto", "Bomba"}) {
    gridviews::TcxGridLayoutViewItem* item = view->CreateItem();
    item->SetCaption(rtl::S(caption));
    item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
  }
  view->DataController()->SetRecordCount(kCarouselX11Records);
  for (int r = 0; r < kCarouselX11Records; ++r) {
    view->DataController()->SetValue(r, 0, rtl::Variant(r % 2 ? u"Gasolina" : u"Diesel"));
    view->DataController()->SetValue(r, 1, rtl::Variant(rtl::IntToStr(r + 1)));
  }
  view->OptionsView()->SetViewMode(gridviews::TcxGridLayoutViewViewMode::lvvmCarousel);
  result.grid->Levels()->Add()->SetGridView(view);
  return result;
}

inline gridviews::TcxGridLayoutViewControllerCarouselHelper* CarouselX11Helper(gridviews::TcxGridLayoutView* AView) {
  return dynamic_cast<gridviews::TcxGridLayoutViewControllerCarouselHelper*>(AView->Controller()->Helper());
}

// The centre of the ring's content, in the site's client coordinates.
inline ui::TPoint CarouselX11Centre(gridviews::TcxGridLayoutView* AView) {
  const ui::TRect content = AView->LayoutViewInfo()->LayoutRecordsViewInfo()->ContentBounds();
  return ui::TPoint{(content.left + content.right) / 2, (content.top + content.bottom) / 2};
}

// The front card's caption ("3 of 20"), empty while the ring turns.
inline rtl::String CarouselX11FrontCaption(gridviews::TcxGridLayoutView* AView) {
  AView->LayoutViewInfo()->Recalculate();
  auto* ring = dynamic_cast<gridviews::TcxGridLayoutViewCarouselModeRecordsViewInfo*>(
      AView->LayoutViewInfo()->LayoutRecordsViewInfo());
  if (!ring) return {};
  for (gridviews::TcxGridLayoutViewCarouselModeRecordViewInfo* card : ring->SortedCards())
    if (card->IsFrontAtRest()) return card->CaptionText();
  return {};
}

// The right arrow of the ring's scroll bar, in screen coordinates; (-1, -1) without one.
inline ui::TPoint CarouselX11RightArrow(gridviews::TcxGridLayoutView* AView) {
  grid::TcxGridSite* site = AView->Site();
  if (!site->HScrollBarVisible() || !site->HScrollBar()->GetControl()) return ui::TPoint{-1, -1};
  ui::TWinControl* bar = site->HScrollBar()->GetControl();
  return bar->ClientToScreen(ui::TPoint{bar->Width() - 4, bar->Height() / 2});
}

}  // namespace gridviews_x11
