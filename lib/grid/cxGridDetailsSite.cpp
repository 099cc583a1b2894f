#include "lib/grid/cxGridDetailsSite.h"

#include <algorithm>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"

namespace grid {

TcxCustomGridDetailsSiteViewInfo::TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel)
    : core::TcxComponent(nullptr), FLevel(ALevel) {
  if (FLevel) FLevel->FreeNotification(this);
}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo() {
  VisibilityChanged(false);
  if (FLevel) FLevel->RemoveFreeNotification(this);
  if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
}

void TcxCustomGridDetailsSiteViewInfo::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  core::TcxComponent::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  if (AComponent == FLevel) FLevel = nullptr;
  if (AComponent == FActiveGridView) FActiveGridView = nullptr;
}

TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::ActiveGridView() {
  if (!FActiveGridViewFetched) {
    FActiveGridViewFetched = true;
    FActiveGridView = GetActiveGridView();
    if (FActiveGridView) FActiveGridView->FreeNotification(this);
  }
  if (FActiveGridView && FActiveGridView->IsDestroyingView()) return nullptr;
  return FActiveGridView;
}

bool TcxCustomGridDetailsSiteViewInfo::ActiveGridViewExists() {
  return FActiveGridViewFetched && FActiveGridView && !FActiveGridView->IsDestroyingView();
}

TRect TcxCustomGridDetailsSiteViewInfo::ClientBounds() {
  TRect r = Bounds;
  const int frame = GetFrameWidth();
  r.left += frame;
  r.top += frame;
  r.right -= frame;
  r.bottom -= frame;
  return r;
}

TRect TcxCustomGridDetailsSiteViewInfo::GetFrameBounds() {
  TRect r = ClientBounds();
  const int frame = GetFrameWidth();
  r.left -= frame;
  r.top -= frame;
  r.right += frame;
  r.bottom += frame;
  return r;
}

TPoint TcxCustomGridDetailsSiteViewInfo::MaxDetailSize() {
  return TPoint{GetMaxWidth() - NonClientWidth(), GetMaxHeight() - NonClientHeight()};
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBkColor() {
  return GetContainer()->LookAndFeelPainter()->DefaultGridDetailsSiteColor();
}

TColor TcxCustomGridDetailsSiteViewInfo::GetFrameColor() {
  return FLevel ? FLevel->Options()->DetailFrameColor() : ui::clDefault;
}

int TcxCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel ? FLevel->Options()->DetailFrameWidth() : 0; }

bool TcxCustomGridDetailsSiteViewInfo::IsTabVisible(TcxGridLevel* ALevel) {
  return ALevel->Options()->TabsForEmptyDetails() || DetailHasData(ALevel);
}

int TcxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  int height;
  if (TcxCustomGridView* view = ActiveGridView()) {
    bool fully = true;
    height = view->ViewInfo()->GetHeight(MaxDetailSize(), fully);
    FFullyVisible = fully;
  } else {
    height = GetEmptyClientHeight();
    FFullyVisible = true;
  }
  height += NonClientHeight();
  FNormalHeight = std::min(height, GetMaxNormalHeight());
  const int result = FFullyVisible ? std::max(0, std::min(height, GetMaxHeight())) : GetMaxHeight();
  if (FNormalHeight < result) FNormalHeight = result;
  return result;
}

int TcxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  int width = 0;
  if (TcxCustomGridView* view = ActiveGridView()) width = view->ViewInfo()->GetWidth(MaxDetailSize());
  else width = GetEmptyClientWidth();
  width += NonClientWidth();
  width = std::max(width, GetMinWidth());
  return std::min(width, GetMaxWidth());
}

void TcxCustomGridDetailsSiteViewInfo::Calculate(int ALeftBound, int ATopBound) {
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound, ATopBound};
  const int width = GetWidth();
  const int height = GetHeight();
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound + width, ATopBound + height};
  if (TcxCustomGridView* view = ActiveGridView()) {
    view->CheckSynchronizationAssignNeeded();
    view->ViewInfo()->MainCalculate(ClientBounds());
  }
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P) {
  TcxCustomGridView* view = ActiveGridView();
  if (!view || !view->Site()) return nullptr;
  const TRect r = view->Site()->BoundsRect();
  return view->ViewInfo()->GetHitTest(TPoint{P.x - r.left, P.y - r.top});
}

void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (ActiveGridViewExists()) FActiveGridView->ViewInfo()->DoVisibilityChanged(AVisible);
}

void TcxCustomGridDetailsSiteViewInfo::Paint(core::TcxCanvas* ACanvas) {
  TcxGridDetailsSitePainter painter(ACanvas, this);
  painter.Paint();
}

void TcxGridDetailsSitePainter::Paint() {
  if (FViewInfo->GetFrameWidth() > 0) DrawFrame();
  DrawBackground();
}

void TcxGridDetailsSitePainter::DrawFrame() {
  FCanvas->FrameRect(FViewInfo->GetFrameBounds(), FViewInfo->GetFrameColor(), FViewInfo->GetFrameWidth());
}

void TcxGridDetailsSitePainter::DrawBackground() {
  FCanvas->FillRect(FViewInfo->ClientBounds(), FViewInfo->GetBkColor());
}

}  // namespace grid
