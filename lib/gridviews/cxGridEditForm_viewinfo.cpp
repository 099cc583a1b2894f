// The edit form's area in its row: heights, the buttons panel and its
// buttons, hit tests and painting.
#include <algorithm>
#include <cmath>

#include "lib/core/dxCore.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace gridviews {

namespace {
// The record the hit tests of the form's parts belong to.
void editFormSetHitRecord(grid::TcxCustomGridHitTest* AHitTest, TcxGridDataRowViewInfo* ARow) {
  if (auto* hit = dynamic_cast<grid::TcxGridRecordHitTest*>(AHitTest)) hit->SetGridRecord(ARow->GridRecord());
}
}  // namespace

// ---- buttons ---------------------------------------------------------------------------------------------

TcxGridInplaceEditFormButtonViewInfo::TcxGridInplaceEditFormButtonViewInfo(
    TcxGridInplaceEditFormButtonsPanelViewInfo* APanel)
    : grid::TcxCustomGridViewCellViewInfo(APanel->GridViewInfo()), FPanel(APanel) {}

TcxGridDataRowViewInfo* TcxGridInplaceEditFormButtonViewInfo::RowViewInfo() const {
  return FPanel->Area()->RecordViewInfo();
}

TcxGridTableViewInplaceEditForm* TcxGridInplaceEditFormButtonViewInfo::Form() const {
  return FPanel->Area()->InplaceEditForm();
}

void TcxGridInplaceEditFormButtonViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

void TcxGridInplaceEditFormButtonViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, RowViewInfo());
}

int TcxGridInplaceEditFormButtonViewInfo::CalculateButtonWidth() {
  CalculateParams();
  const int offset = GridView()->LookAndFeelPainter()->ButtonTextOffset();
  return std::max(2 * offset + TextWidthWithOffset(), cxGridInplaceEditFormButtonMinWidth);
}

int TcxGridInplaceEditFormButtonViewInfo::CalculateButtonHeight() {
  CalculateParams();
  const int offset = GridView()->LookAndFeelPainter()->ButtonTextOffset();
  return std::max(2 * offset + TextHeightWithOffset(), cxGridInplaceEditFormButtonMinHeight);
}

lookandfeel::TcxButtonState TcxGridInplaceEditFormButtonViewInfo::GetButtonState() {
  if (!IsEnabled()) return lookandfeel::TcxButtonState::cxbsDisabled;
  return grid::TcxCustomGridViewCellViewInfo::GetButtonState();
}

TcxGridInplaceEditFormCancelButtonViewInfo::TcxGridInplaceEditFormCancelButtonViewInfo(
    TcxGridInplaceEditFormButtonsPanelViewInfo* APanel)
    : TcxGridInplaceEditFormButtonViewInfo(APanel) {
  TcxGridTableViewInplaceEditForm* form = Form();
  SetButtonText(core::cxGetResourceString(form && form->IsUpdateButtonVisible()
                                              ? &grid::scxGridInplaceEditFormButtonCancel
                                              : &grid::scxGridInplaceEditFormButtonClose));
}

bool TcxGridInplaceEditFormCancelButtonViewInfo::IsFocused() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return controller && controller->FocusedItemKind() == TcxGridFocusedItemKind::fikCancelButton &&
         GridView()->IsControlFocused();
}

void TcxGridInplaceEditFormCancelButtonViewInfo::Click() {
  // The action closes the form, which frees this button with its row: the
  // mouse is let go first, so that nothing holds on to the freed button.
  TcxGridTableViewInplaceEditForm* form = Form();
  SetMouseCapture(false);
  if (form) form->CancelExecute();
}

TcxGridInplaceEditFormUpdateButtonViewInfo::TcxGridInplaceEditFormUpdateButtonViewInfo(
    TcxGridInplaceEditFormButtonsPanelViewInfo* APanel)
    : TcxGridInplaceEditFormButtonViewInfo(APanel) {
  SetButtonText(core::cxGetResourceString(&grid::scxGridInplaceEditFormButtonUpdate));
}

bool TcxGridInplaceEditFormUpdateButtonViewInfo::IsEnabled() {
  TcxGridTableViewInplaceEditForm* form = Form();
  return form && form->IsUpdateButtonEnabled();
}

bool TcxGridInplaceEditFormUpdateButtonViewInfo::IsVisible() {
  TcxGridTableViewInplaceEditForm* form = Form();
  return form && form->IsUpdateButtonVisible();
}

bool TcxGridInplaceEditFormUpdateButtonViewInfo::IsFocused() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return controller && controller->FocusedItemKind() == TcxGridFocusedItemKind::fikUpdateButton &&
         GridView()->IsControlFocused();
}

void TcxGridInplaceEditFormUpdateButtonViewInfo::Click() {
  // A post that closes the form frees this button, one that fails raises:
  // either way the mouse is let go first.
  TcxGridTableViewInplaceEditForm* form = Form();
  SetMouseCapture(false);
  if (form) form->UpdateExecute();
}

// ---- the buttons panel -----------------------------------------------------------------------------------

TcxGridInplaceEditFormButtonsPanelViewInfo::TcxGridInplaceEditFormButtonsPanelViewInfo(
    TcxGridInplaceEditFormAreaViewInfo* AArea)
    : grid::TcxCustomGridViewCellViewInfo(AArea->GridViewInfo()), FArea(AArea) {
  CreateButtons();
}

TcxGridInplaceEditFormButtonsPanelViewInfo::~TcxGridInplaceEditFormButtonsPanelViewInfo() { FButtons.clear(); }

void TcxGridInplaceEditFormButtonsPanelViewInfo::CreateButtons() {
  FButtons.push_back(std::make_unique<TcxGridInplaceEditFormCancelButtonViewInfo>(this));
  FButtons.push_back(std::make_unique<TcxGridInplaceEditFormUpdateButtonViewInfo>(this));
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, FArea->RecordViewInfo());
}

int TcxGridInplaceEditFormButtonsPanelViewInfo::GetRightIndent() const {
  return cxGridInplaceEditFormRootItemsAreaOffsetHorz + cxGridInplaceEditFormItemOffset;
}

int TcxGridInplaceEditFormButtonsPanelViewInfo::CalculateHeight() {
  int height = 0;
  for (auto& button : FButtons)
    if (button->IsVisible()) height = std::max(height, button->CalculateButtonHeight());
  return height == 0 ? 0 : height + cxGridInplaceEditFormSeparatorHeight + cxGridInplaceEditFormButtonsPanelExtraHeight;
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateButtons();
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::CalculateButtons() {
  int width = 0;
  int height = 0;
  for (auto& button : FButtons) {
    width = std::max(width, button->CalculateButtonWidth());
    height = std::max(height, button->CalculateButtonHeight());
  }
  int right = Bounds.right;
  bool first = true;
  for (auto& button : FButtons) {
    if (!button->IsVisible()) {
      button->Bounds = TRect{};
      continue;
    }
    right -= first ? GetRightIndent() : cxGridInplaceEditFormButtonsInterval;
    first = false;
    right -= width;
    button->Calculate(right, Bounds.top + cxGridInplaceEditFormSeparatorHeight + cxGridInplaceEditFormButtonsTopOffset,
                      width, height);
  }
}

TRect TcxGridInplaceEditFormButtonsPanelViewInfo::GetSeparatorBound() {
  TRect r = Bounds;
  r.left += GetRightIndent();
  r.right -= GetRightIndent();
  r.bottom = r.top + cxGridInplaceEditFormSeparatorHeight;
  return r;
}

grid::TcxCustomGridHitTest* TcxGridInplaceEditFormButtonsPanelViewInfo::GetHitTest(const TPoint& P) {
  grid::TcxCustomGridHitTest* hit = grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
  if (!hit || hit->HitTestCode() != htInplaceEditFormButtonsPanel) return hit;
  for (auto& button : FButtons)
    if (button->IsVisible())
      if (grid::TcxCustomGridHitTest* buttonHit = button->GetHitTest(P)) return buttonHit;
  return hit;
}

void TcxGridInplaceEditFormButtonsPanelViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  for (auto& button : FButtons) button->DoOffset(DX, DY);
}

// ---- the area ----------------------------------------------------------------------------------------------

TcxGridInplaceEditFormAreaViewInfo::TcxGridInplaceEditFormAreaViewInfo(TcxGridTableViewInfo* AGridViewInfo,
                                                                       TcxGridDataRowViewInfo* ARowViewInfo)
    : grid::TcxCustomGridViewCellViewInfo(AGridViewInfo), FRecordViewInfo(ARowViewInfo) {
  // A cell for every placed column item, then the layout measured with them.
  if (TcxGridTableViewInplaceEditForm* form = InplaceEditForm())
    if (TcxGridInplaceEditFormContainer* container = form->Container())
      for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
        auto* item = dynamic_cast<TcxGridInplaceEditFormLayoutItem*>(container->AbsoluteItems(i));
        if (!item || !item->Parent() || !item->GridViewItem()) continue;
        FCells.push_back(std::make_unique<TcxGridTableViewInplaceEditFormDataCellViewInfo>(
            ARowViewInfo, item->GridViewItem(), this));
      }
  CalculateLayoutContainerViewInfo();
  FButtonsPanel = std::make_unique<TcxGridInplaceEditFormButtonsPanelViewInfo>(this);
}

TcxGridInplaceEditFormAreaViewInfo::~TcxGridInplaceEditFormAreaViewInfo() {
  // The layout's item view infos know this area's cells: they go first.
  if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo())
    if (containerViewInfo->Area() == this) {
      containerViewInfo->SetArea(nullptr);
      containerViewInfo->DestroyViewInfos();
      containerViewInfo->SetIsValid(false);
    }
  FButtonsPanel.reset();
  FCells.clear();
}

TcxGridInplaceEditFormContainerViewInfo* TcxGridInplaceEditFormAreaViewInfo::ContainerViewInfo() const {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  return form && form->Container() ? form->Container()->FormViewInfo() : nullptr;
}

void TcxGridInplaceEditFormAreaViewInfo::CalculateLayoutContainerViewInfo() {
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  TcxGridInplaceEditFormContainer* container = form ? form->Container() : nullptr;
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  if (!containerViewInfo || !container->Root()) return;
  FLayoutClientBounds = Calculated() ? GetInplaceEditFormClientBounds() : TRect{};
  containerViewInfo->SetArea(this);
  containerViewInfo->SetOffset(FContainerOffset);
  container->DoCalculateRoot(false);
}

int TcxGridInplaceEditFormAreaViewInfo::GetContentHeight() {
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  return containerViewInfo && containerViewInfo->Area() == this && containerViewInfo->ItemsViewInfo()
             ? std::max(containerViewInfo->GetContentHeight(), 0)
             : 0;
}

int TcxGridInplaceEditFormAreaViewInfo::GetContentWidth() {
  TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo();
  return containerViewInfo && containerViewInfo->Area() == this && containerViewInfo->ItemsViewInfo()
             ? std::max(containerViewInfo->GetContentWidth(), 0)
             : 0;
}

TcxGridInplaceEditFormDataCellViewInfo* TcxGridInplaceEditFormAreaViewInfo::FindCellViewInfo(
    grid::TcxCustomGridTableItem* AItem) const {
  for (const auto& cell : FCells)
    if (cell->Item() == AItem) return cell.get();
  return nullptr;
}

TRect TcxGridInplaceEditFormAreaViewInfo::GetBoundsForGridItem(grid::TcxCustomGridTableItem* AItem) {
  TcxGridInplaceEditFormDataCellViewInfo* cell = FindCellViewInfo(AItem);
  return cell ? cell->ContentBounds() : TRect{};
}

TRect TcxGridInplaceEditFormAreaViewInfo::GetLayoutContainerBounds() {
  TRect r{Bounds.left, Bounds.top, Bounds.left + GetDataWidth(), Bounds.top + GetDataHeight()};
  if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = ContainerViewInfo()) {
    const TRect content = containerViewInfo->GetContentBounds();
    r.right = std::min(r.right, content.right);
    r.bottom = std::min(r.bottom, content.bottom);
  }
  return r;
}

void TcxGridInplaceEditFormAreaViewInfo::BeforeRecalculation() {
  grid::TcxCustomGridViewCellViewInfo::BeforeRecalculation();
  for (auto& cell : FCells) cell->BeforeRecalculation();
}

grid::TcxCustomGridHitTest* TcxGridInplaceEditFormAreaViewInfo::GetGridItemHitTest(const TPoint& P) {
  for (auto& cell : FCells) {
    TcxGridCustomLayoutItemViewInfo* itemViewInfo = cell->GetLayoutItemViewInfoInstance();
    if (!itemViewInfo || !itemViewInfo->ActuallyVisible() || !cell->Calculated()) continue;
    if (grid::TcxCustomGridHitTest* hit = cell->GetHitTest(P)) return hit;
  }
  return nullptr;
}

TcxGridTableViewInplaceEditForm* TcxGridInplaceEditFormAreaViewInfo::InplaceEditForm() const {
  return FRecordViewInfo->GridView()->InplaceEditForm();
}

void TcxGridInplaceEditFormAreaViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  GridView()->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, AParams);
}

void TcxGridInplaceEditFormAreaViewInfo::InitHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  editFormSetHitRecord(AHitTest, FRecordViewInfo);
}

int TcxGridInplaceEditFormAreaViewInfo::CalculateAvailableHeight() {
  const TRect content = FRecordViewInfo->GridViewInfo()->RecordsViewInfo()->ContentBounds();
  int height = content.bottom - content.top;
  if (!FRecordViewInfo->GridView()->OptionsBehavior()->NeedHideCurrentRow()) {
    height -= FRecordViewInfo->GetCellHeightValue();
    if (FRecordViewInfo->HasPreview()) height -= FRecordViewInfo->PreviewViewInfo()->GetHeight();
  }
  return height;
}

int TcxGridInplaceEditFormAreaViewInfo::GetAvailableHeight() {
  if (!FAvailableHeightAssigned) {
    FAvailableHeight = CalculateAvailableHeight();
    FAvailableHeightAssigned = true;
  }
  return FAvailableHeight;
}

int TcxGridInplaceEditFormAreaViewInfo::CalculateHeight() {
  int height = GetAvailableHeight();
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  const bool client = form && (form->DefaultStretch() == TcxGridInplaceEditFormStretch::fsVertical ||
                               form->DefaultStretch() == TcxGridInplaceEditFormStretch::fsClient);
  if (!client) height = std::min(height, GetContentHeight() + FButtonsPanel->CalculateHeight());
  return std::max(height, 0);
}

int TcxGridInplaceEditFormAreaViewInfo::GetHeight() {
  if (!FHeightAssigned) {
    FHeight = CalculateHeight();
    FHeightAssigned = true;
  }
  return FHeight;
}

int TcxGridInplaceEditFormAreaViewInfo::CalculateWidth() {
  TcxGridTableViewInfo* info = FRecordViewInfo->GridViewInfo();
  const TRect client = info->ClientBounds();
  TcxGridTableView* view = FRecordViewInfo->GridView();
  const int indicator = view->OptionsView()->Indicator() ? view->OptionsView()->IndicatorWidth() : 0;
  const int shift = std::max(0, FRecordViewInfo->GetDataIndent() - (client.left + indicator));
  return std::max(0, (client.right - client.left) - shift);
}

int TcxGridInplaceEditFormAreaViewInfo::GetWidth() { return CalculateWidth(); }

int TcxGridInplaceEditFormAreaViewInfo::GetDataHeight() {
  const int panel = FButtonsPanel ? FButtonsPanel->CalculateHeight() : 0;
  TcxGridTableViewInplaceEditForm* form = InplaceEditForm();
  const bool stretched = form && (form->DefaultStretch() == TcxGridInplaceEditFormStretch::fsVertical ||
                                  form->DefaultStretch() == TcxGridInplaceEditFormStretch::fsClient);
  const int needed = (stretched ? 0 : GetContentHeight()) + panel;
  int height = stretched ? 0 : GetContentHeight();
  if (stretched || GetAvailableHeight() < needed) height = GetAvailableHeight() - panel;
  return std::max(height, 0);
}

int TcxGridInplaceEditFormAreaViewInfo::GetDataWidth() { return std::max(GetWidth(), 0); }

TRect TcxGridInplaceEditFormAreaViewInfo::GetInplaceEditFormClientBounds() {
  return TRect{Bounds.left, Bounds.top, Bounds.left + GetDataWidth(), Bounds.top + GetDataHeight()};
}

TRect TcxGridInplaceEditFormAreaViewInfo::GetBoundsForEdit(const TRect& ABounds) {
  TRect r = ABounds;
  r.right = std::min(r.right, Bounds.left + GetDataWidth());
  r.bottom = std::min(r.bottom, Bounds.top + GetDataHeight());
  return r;
}

void TcxGridInplaceEditFormAreaViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = GetWidth();
  if (AHeight < 0) AHeight = GetHeight();
  grid::TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  const int panel = FButtonsPanel->CalculateHeight();
  FButtonsPanel->Calculate(Bounds.left, Bounds.bottom - panel, Bounds.right - Bounds.left, panel);
  FContainerOffset = TPoint{Bounds.left, Bounds.top};
  CalculateLayoutContainerViewInfo();
}

void TcxGridInplaceEditFormAreaViewInfo::Offset(int DX, int DY) {
  grid::TcxCustomGridViewCellViewInfo::Offset(DX, DY);
  FButtonsPanel->Offset(DX, DY);
  FContainerOffset = TPoint{FContainerOffset.x + DX, FContainerOffset.y + DY};
  CalculateLayoutContainerViewInfo();
}

grid::TcxCustomGridHitTest* TcxGridInplaceEditFormAreaViewInfo::GetHitTest(const TPoint& P) {
  grid::TcxCustomGridHitTest* hit = grid::TcxCustomGridViewCellViewInfo::GetHitTest(P);
  if (!hit || hit->HitTestCode() != htInplaceEditFormArea) return hit;
  if (grid::TcxCustomGridHitTest* panelHit = FButtonsPanel->GetHitTest(P)) return panelHit;
  const TRect layoutBounds = GetLayoutContainerBounds();
  if (P.x >= layoutBounds.left && P.x < layoutBounds.right && P.y >= layoutBounds.top && P.y < layoutBounds.bottom)
    if (grid::TcxCustomGridHitTest* cellHit = GetGridItemHitTest(P)) return cellHit;
  return hit;
}

void TcxGridInplaceEditFormAreaViewInfo::InvalidateUpdateButtonInfo() {
  if (FButtonsPanel->ButtonCount() > 1) FButtonsPanel->Buttons(1)->Invalidate();
}

// ---- painters --------------------------------------------------------------------------------------------

grid::TcxGridCellPainterClass TcxGridInplaceEditFormAreaViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormAreaPainter>;
}
grid::TcxGridCellPainterClass TcxGridInplaceEditFormButtonsPanelViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormButtonsPanelPainter>;
}
grid::TcxGridCellPainterClass TcxGridInplaceEditFormButtonViewInfo::GetPainterClass() {
  return &grid::MakeGridCellPainter<TcxGridInplaceEditFormButtonPainter>;
}

void TcxGridInplaceEditFormAreaPainter::DrawBackground() {
  TcxGridInplaceEditFormAreaViewInfo* area = AreaViewInfo();
  core::TcxCanvas* canvas = Canvas();
  TRect r = area->Bounds;
  r.left -= 1;
  r.right += 1;
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        canvas->ExcludeClipRect(TRect{r.left, r.top, r.left + 1, r.bottom});
        canvas->ExcludeClipRect(TRect{r.right - 1, r.top, r.right, r.bottom});
        area->GridView()->LookAndFeelPainter()->LayoutViewDrawRecordContent(
            canvas, r, lookandfeel::TcxGroupBoxCaptionPosition::cxgpCenter, lookandfeel::TcxButtonState::cxbsNormal,
            core::TcxBorders{core::TcxBorder::bTop, core::TcxBorder::bBottom});
      },
      [canvas] { canvas->RestoreClipRegion(); });
}

void TcxGridInplaceEditFormAreaPainter::DrawContent() {
  grid::TcxCustomGridCellPainter::DrawContent();
  TcxGridInplaceEditFormAreaViewInfo* area = AreaViewInfo();
  core::TcxCanvas* canvas = Canvas();
  // The layout inside the area, off the buttons panel and the top line.
  canvas->SaveClipRegion();
  grid::TryFinally(
      [&] {
        TRect r = area->Bounds;
        r.top += 1;
        canvas->IntersectClipRect(r);
        canvas->ExcludeClipRect(area->ButtonsPanelViewInfo()->Bounds);
        if (TcxGridInplaceEditFormContainerViewInfo* containerViewInfo = area->ContainerViewInfo())
          if (containerViewInfo->Area() == area) containerViewInfo->Paint(canvas);
        for (int i = 0; i < area->CellCount(); ++i) {
          TcxGridInplaceEditFormDataCellViewInfo* cell = area->Cells(i);
          if (cell->Calculated() && cell->Visible()) cell->Paint(canvas);
        }
      },
      [canvas] { canvas->RestoreClipRegion(); });
  area->ButtonsPanelViewInfo()->Paint(canvas);
}

void TcxGridInplaceEditFormButtonsPanelPainter::DrawContent() {
  grid::TcxCustomGridCellPainter::DrawContent();
  auto* panel = static_cast<TcxGridInplaceEditFormButtonsPanelViewInfo*>(ViewInfo());
  panel->GridView()->LookAndFeelPainter()->DrawSeparator(Canvas(), panel->GetSeparatorBound(), false);
  for (int i = 0; i < panel->ButtonCount(); ++i)
    if (panel->Buttons(i)->IsVisible()) panel->Buttons(i)->Paint(Canvas());
}

void TcxGridInplaceEditFormButtonPainter::DrawContent() {
  auto* button = static_cast<TcxGridInplaceEditFormButtonViewInfo*>(ViewInfo());
  core::TcxCanvas* canvas = Canvas();
  canvas->SetFont(button->Params.Font);
  button->GridView()->LookAndFeelPainter()->DrawButton(canvas, button->Bounds, button->Text(),
                                                       button->GetButtonState());
  if (button->IsFocused())
    canvas->DrawFocusRect(button->GridView()->LookAndFeelPainter()->ButtonFocusRect(canvas, button->Bounds));
}

}  // namespace gridviews
