// The bands page of the customization form, drawn as band headers, and the
// bands quick-customization popup.
#include <functional>

#include "lib/core/cxCanvasText.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridBandedTableView_controller.h"

namespace gridviews {

// ---- the bands list ------------------------------------------------------------------------------------------

TcxGridBandedTableView* TcxGridBandedTableBandsListBox::GridView() const {
  return dynamic_cast<TcxGridBandedTableView*>(TcxGridTableItemsListBox::GridView());
}

// Rebuilds the list inside a BeginUpdate and EndUpdate pair. The second function passed to
// TryFinally closes the update, so the early return for a missing view still reaches it.
void TcxGridBandedTableBandsListBox::DoRefreshItems() {
  Items()->BeginUpdate();
  grid::TryFinally(
      [this] {
        // Clearing comes before the view check, so a form whose view is gone or not banded ends
        // with an empty list instead of stale band pointers.
        Items()->Clear();
        TcxGridBandedTableView* view = GridView();
        if (!view) return;
        TcxGridBands* bands = view->Bands();
        for (int i = 0; i < bands->Count(); ++i) {
          TcxGridBand* band = bands->Items(i);
          if (band->CanMove() && band->VisibleForCustomization() && !band->Visible())
            Items()->AddObject(band->GetAlternateCaption(), band);
        }
      },
      [this] { Items()->EndUpdate(); });
}

grid::TcxCustomGridHitTest* TcxGridBandedTableBandsListBox::GetDragAndDropParams() {
  TcxGridBandedTableView* view = GridView();
  auto* band = dynamic_cast<TcxGridBand*>(DragAndDropItem());
  // Null when the dragged entry is not a band or the view is not a banded one.
  if (!view || !band) return nullptr;
  auto* hitTest = grid::TcxCustomGridHitTest::Instance<TcxGridBandHeaderHitTest>(TPoint{-1, -1});
  hitTest->GridView = view;
  hitTest->Band = band;
  // The moving object's IsSourceCustomizationForm tests for this same kind, which tells a drag
  // from the form apart from one that starts at a header.
  hitTest->BandContainerKind = TcxGridBandContainerKind::bcCustomizationForm;
  hitTest->VisibleRowIndex = -1;
  return hitTest;
}

bool TcxGridBandedTableBandsListBox::DrawItemDrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& ABounds) {
  TcxGridBandedTableView* view = GridView();
  ui::TBitmap* bitmap =
      view ? view->BackgroundBitmaps()->GetBitmap(TcxGridBandedTableBackgroundBitmaps::bbBandHeader) : nullptr;
  // False means nothing was painted here; true is returned only once the bitmap has filled the
  // bounds.
  if (!bitmap || bitmap->Empty()) return false;
  ACanvas->FillRect(ABounds, bitmap);
  return true;
}

bool TcxGridBandedTableBandsListBox::GetItemEndEllipsis() {
  TcxGridBandedTableView* view = GridView();
  return view && view->OptionsView()->BandHeaderEndEllipsis();
}

// ---- the form ------------------------------------------------------------------------------------------------

TcxGridBandedTableView* TcxGridBandedTableCustomizationForm::GridView() const {
  // Null for a view that is not banded, so callers check the result before using it.
  return dynamic_cast<TcxGridBandedTableView*>(TcxGridTableCustomizationForm::GridView());
}

TcxGridBandedTableBandsListBoxClass TcxGridBandedTableCustomizationForm::GetBandsListBoxClass() {
  // The lambda captures nothing, which lets it convert to the plain function pointer type. A
  // derived form can override this method to supply another list box class.
  return [](rtl::TComponent* AOwner) { return rtl::Create<TcxGridBandedTableBandsListBox>(AOwner); };
}

void TcxGridBandedTableCustomizationForm::InitPageControl() {
  TcxGridTableCustomizationForm::InitPageControl();
  TcxGridBandedTableView* view = GridView();
  const bool visible = view && view->OptionsCustomize()->BandMoving();
  // The page is created even when band moving is off, only not visible, because CreateControls
  // needs it as the parent of the list box.
  FBandsPage = CreatePage(core::cxGetResourceString(&grid::scxGridCustomizationFormBandsPageCaption), visible);
  if (!visible) return;
  FBandsPage->SetPageIndex(0);
  ActivatePage(FBandsPage);
}

void TcxGridBandedTableCustomizationForm::CreateControls() {
  TcxGridTableCustomizationForm::CreateControls();
  FBandsListBox = GetBandsListBoxClass()(this);
  FBandsListBox->SetAlign(ui::alClient);
  // FBandsPage is set only in InitPageControl, so that must have run by now.
  FBandsListBox->SetParent(FBandsPage);
  FBandsListBox->RefreshItems();
}

void TcxGridBandedTableCustomizationForm::RefreshData() {
  TcxGridTableCustomizationForm::RefreshData();
  // The list box is null until CreateControls has made it, and a refresh before then skips it.
  if (FBandsListBox) FBandsListBox->RefreshItems();
}

// ---- the bands popup -----------------------------------------------------------------------------------------

TcxGridBandedTableView* TcxGridBandsCustomizationPopup::GridView() const {
  // An unchecked cast: the popup must belong to a banded view, and its methods use the result
  // without a null test.
  return static_cast<TcxGridBandedTableView*>(grid::TcxCustomGridCustomizationPopup::GridView());
}

void TcxGridBandsCustomizationPopup::AddCheckListBoxItems() {
  TcxGridBandedTableView* view = GridView();
  lists::TcxCheckListBoxItems* entries = CheckListBox()->Items();
  // Depth first; a hidden band's children are not offered.
  std::function<void(TcxGridBand*)> add = [&](TcxGridBand* ABand) {
    // A band not offered for customization gets no entry, yet its children are still visited while
    // it is shown. With root A shown over B (shown) and C (hidden, parent of D), the entries are
    // A, B, C and no D.
    if (ABand->VisibleForCustomization()) {
      lists::TcxCheckListBoxItem* entry = entries->Add();
      entry->SetText(ABand->GetAlternateCaption());
      entry->SetItemObject(ABand);
      entry->SetChecked(ABand->Visible());
    }
    if (!ABand->Visible()) return;
    for (int i = 0; i < ABand->ChildBandCount(); ++i) add(ABand->ChildBands(i));
  };
  entries->BeginUpdate();
  grid::TryFinally(
      [&] {
        // Only root bands start a walk; the others are reached through their parents, so no band
        // is entered twice.
        TcxGridBands* bands = view->Bands();
        for (int i = 0; i < bands->Count(); ++i)
          if (bands->Items(i)->IsRoot()) add(bands->Items(i));
      },
      [&] { entries->EndUpdate(); });
}

bool TcxGridBandsCustomizationPopup::CanMoveItem(rtl::TObject* AItem) {
  auto* band = dynamic_cast<TcxGridBand*>(AItem);
  // Both the band's own Moving option and the inherited rule must allow the move.
  return band && band->Options()->Moving() && grid::TcxCustomGridCustomizationPopup::CanMoveItem(AItem);
}

int TcxGridBandsCustomizationPopup::GetDropDownCount() {
  return GridView()->OptionsCustomize()->BandsQuickCustomizationMaxDropDownCount();
}

bool TcxGridBandsCustomizationPopup::SupportsItemMoving() {
  return GridView()->OptionsCustomize()->SupportsBandsQuickCustomizationReordering();
}

void TcxGridBandsCustomizationPopup::ItemClicked(rtl::TObject* AItem, bool AChecked) {
  auto* band = dynamic_cast<TcxGridBand*>(AItem);
  if (!band) return;
  TcxGridBandedTableView* view = GridView();
  band->SetVisible(AChecked);
  // The entries of the band's descendants come or go with it.
  const std::vector<rtl::TObject*> selected = GetCheckListBoxSelectedItems();
  // The selection was taken beforehand as item objects, because the rebuild replaces the entries;
  // it is then put back by object.
  RefreshCheckListBoxItems();
  SetCheckListBoxSelectedItems(selected);
  AdjustCheckListBoxSize(false);
  if (Visible()) {
    // The number of entries may have changed, so an open popup is resized in place with its top
    // left corner kept.
    const core::TSize size = CalculateSize();
    SetBounds(Left(), Top(), size.cx, size.cy);
  }
  if (grid::TcxCustomGridDesignController* design = view->Controller()->DesignController()) design->NotifyEditors();
  view->DoBandPosChanged(band);
}

int TcxGridBandsCustomizationPopup::GetItemIndex(rtl::TObject* AItem) {
  // This is the place in the band collection, which can differ from the place in the list, since
  // the list runs depth first. AItem must be a band.
  return static_cast<TcxGridBand*>(AItem)->Index();
}

void TcxGridBandsCustomizationPopup::SetItemIndex(rtl::TObject* AItem, int AIndex) {
  auto* band = static_cast<TcxGridBand*>(AItem);
  // AIndex names the slot to insert before, counted with the band still in its old place. Taking
  // the band out shifts later slots down by one: from 2 to slot 5 gives index 4, while from 5 to
  // slot 2 stays 2.
  if (band->Index() < AIndex) --AIndex;
  band->SetIndex(AIndex);
  if (grid::TcxCustomGridDesignController* design = GridView()->Controller()->DesignController())
    design->NotifyEditors();
  GridView()->DoBandPosChanged(band);
}

}  // namespace gridviews
