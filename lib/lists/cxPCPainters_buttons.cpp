// The button styles: Buttons (3D push buttons) and FlatButtons (flat buttons
// with etched separators between neighbours on a row).
#include <algorithm>

#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"

namespace lists {

namespace {

using RA = TcxRotationAngle;

// [images assigned]
constexpr TcxPCWOffset kButtonsContentWOffset[2] = {{4, 4}, {3, 4}};

// Builds the descriptor of a concrete button style by copying the parent's and overwriting what
// differs, so HasLookAndFeel and IsDefault stay as the parent has them. Painter must be
// constructible from a view info, because Create makes it with new and hands the caller the raw
// pointer.
template <typename Painter>
TcxPCPainterClassInfo buttonsPainterClass(const TcxPCPainterClassInfo* AParent, const char* AName, int AStyleID,
                                          const char16_t* AStyleName, TTabStyle AStandardStyle) {
  TcxPCPainterClassInfo info = *AParent;
  info.Parent = AParent;
  info.ClassName = AName;
  info.StyleID = AStyleID;
  info.StyleName = AStyleName;
  info.StandardStyle = AStandardStyle;
  // The button columns of the standard style tables.
  info.IsMainTabBoundWithClient = false;
  info.IsMultiSelectionAccepted = true;
  info.IsTabPressable = true;
  info.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* { return new Painter(AViewInfo); };
  return info;
}

bool buttonsHorizontal(TcxTabPosition APosition) {
  return APosition == TcxTabPosition::tpTop || APosition == TcxTabPosition::tpBottom;
}

}  // namespace

// ===========================================================================
// Common parent
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCButtonedPainter::Class() {
  // Built on the first call and kept for the life of the process; InheritsFrom and the registry
  // compare the returned address, so it must not change. Starting from the standard painter's
  // descriptor also copies its StyleID and StyleName, which the concrete styles below replace.
  static const TcxPCPainterClassInfo info = [] {
    TcxPCPainterClassInfo i = *TcxPCStandardPainter::Class();
    i.Parent = TcxPCStandardPainter::Class();
    i.ClassName = "TcxPCButtonedPainter";
    i.StandardStyle = TTabStyle::tsButtons;
    i.IsMainTabBoundWithClient = false;
    i.IsMultiSelectionAccepted = true;
    i.IsTabPressable = true;
    i.Create = nullptr;  // not registered
    return i;
  }();
  return &info;
}

// Tells CorrectContentWOffset whether the content shifts. A tracked tab counts as thin here even
// when it is selected, whereas TcxPCButtonsPainter counts it as thick.
bool TcxPCButtonedPainter::IsTabBorderThick(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  return !tab->IsTracking() && (tab->IsPressed() || tab->IsSelected() || tab->IsMainTab());
}

// Moves the content of a thick-bordered tab by one pixel: what one side gains the other loses, so
// Left + Right, and with it the room for the content, is unchanged. At raPlus90 the signs swap.
// {4, 4} becomes {5, 3}, or {3, 5} at raPlus90.
void TcxPCButtonedPainter::CorrectContentWOffset(int ATabVisibleIndex, TcxPCWOffset& AOffset) {
  if (!PainterClass()->IsTabPressable || !IsTabBorderThick(ATabVisibleIndex)) return;
  if (GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::raPlus90) {
    --AOffset.Left;
    ++AOffset.Right;
  } else {
    ++AOffset.Left;
    --AOffset.Right;
  }
}

// Works in unscaled units and scales last, so the one-pixel shift goes through the DPI conversion
// too. With images the table pair is uneven, {3, 4}, and is mirrored at raPlus90: a thin tab gets
// {4, 3}, a thick one goes from {3, 4} to {2, 5} and back to {3, 4}. Without images {4, 4} is
// symmetric and needs no mirroring.
TcxPCWOffset TcxPCButtonedPainter::GetTabContentWOffset(int ATabVisibleIndex) {
  TcxPCWOffset result = kButtonsContentWOffset[IsAssignedImages() ? 1 : 0];
  CorrectContentWOffset(ATabVisibleIndex, result);
  if (PainterClass()->IsTabPressable && IsAssignedImages() &&
      GetTabViewInfo(ATabVisibleIndex)->GetRelativeTextRotationAngle() == RA::raPlus90) {
    ++result.Left;
    --result.Right;
  }
  return TcxPCWOffset{cxPCValueCurrentDPI(result.Left), cxPCValueCurrentDPI(result.Right)};
}

TcxPCWOffset TcxPCButtonedPainter::GetTooNarrowTabContentWOffset(int ATabVisibleIndex) {
  return GetTabContentWOffset(ATabVisibleIndex);
}

// Starts from zero, so a thin tab gets {0, 0} and a thick one {1, -1}, or {-1, 1} at raPlus90.
// Unlike in GetTabContentWOffset, the result is not scaled.
TcxPCWOffset TcxPCButtonedPainter::GetDrawImageWithoutTextWOffset(int ATabVisibleIndex) {
  TcxPCWOffset result{};
  CorrectContentWOffset(ATabVisibleIndex, result);
  return result;
}

// The highlight wins over a tab's own colour, and that over the default for its state; clDefault
// from GetTabColor means that there is no own colour.
ui::TColor TcxPCButtonedPainter::GetTabBodyColor(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  if (tab->IsHighlighted()) return ui::clHighlight;
  const ui::TColor color = GetTabColor(ATabVisibleIndex);
  if (color != ui::clDefault) return color;
  return tab->IsMainTab() ? ui::clBtnHighlight : ui::clBtnFace;
}

void TcxPCButtonedPainter::InternalGetPageFrameRectOffset(TRect& ARect) {
  TcxPCStandardPainter::InternalGetPageFrameRectOffset(ARect);
  // A gap between the buttons and the page.
  ARect.top += 2;
}

int TcxPCButtonedPainter::GetButtonsRegionHOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 0; }
int TcxPCButtonedPainter::GetButtonsRegionWOffset() { return ViewInfo()->IsTabsContainer() ? 2 : 0; }

TPoint TcxPCButtonedPainter::GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                                      TcxPCNavigatorButtonState AState) {
  if (NeedButtonContentPositionCentered())
    return TcxPCStandardPainter::GetButtonContentPosition(ARect, AButton, AState);
  return Get3DButtonContentPosition(AButton, AState);
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxPCButtonedPainter::GetLookAndFeelPainter() {
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard);
}

void TcxPCButtonedPainter::DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  InternalDrawFocusRect(ACanvas, ATabVisibleIndex,
                        core::cxRectInflate(GetTabViewInfo(ATabVisibleIndex)->FullRect(), -1, -1));
}

// ===========================================================================
// Buttons
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCButtonsPainter::Class() {
  static const TcxPCPainterClassInfo info = buttonsPainterClass<TcxPCButtonsPainter>(
      TcxPCButtonedPainter::Class(), "TcxPCButtonsPainter", 2, u"Buttons", TTabStyle::tsButtons);
  return &info;
}

// Includes tracked tabs, so a button looks pushed in while it is tracked. PaintTabShape and the
// inherited CorrectContentWOffset both ask this method, which keeps the frame and the content
// shift in step.
bool TcxPCButtonsPainter::IsTabBorderThick(int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  return tab->IsTracking() || tab->IsPressed() || tab->IsSelected() || tab->IsMainTab();
}

void TcxPCButtonsPainter::PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  const TRect r = GetTabViewInfo(ATabVisibleIndex)->FullRect();
  // Two nested one-pixel frames make the 3D edge: dark at the top left for a pushed button, light
  // there for a raised one.
  if (IsTabBorderThick(ATabVisibleIndex)) {
    ACanvas->DrawComplexFrame(r, ui::cl3DDkShadow, ui::clBtnHighlight);
    ACanvas->DrawComplexFrame(core::cxRectInflate(r, -1, -1), ui::clBtnShadow, ui::cl3DLight);
  } else {
    ACanvas->DrawComplexFrame(r, ui::clBtnHighlight, ui::cl3DDkShadow);
    ACanvas->DrawComplexFrame(core::cxRectInflate(r, -1, -1), ui::cl3DLight, ui::clBtnShadow);
  }
  // Inset by two to leave both frames intact; a side of 4 pixels or less leaves no body to fill.
  const TRect body = core::cxRectInflate(r, -2, -2);
  if (!core::cxRectIsEmpty(body)) ACanvas->FillRect(body, GetTabBodyColor(ATabVisibleIndex));
}

// ===========================================================================
// FlatButtons
// ===========================================================================

const TcxPCPainterClassInfo* TcxPCFlatButtonsPainter::Class() {
  static const TcxPCPainterClassInfo info = buttonsPainterClass<TcxPCFlatButtonsPainter>(
      TcxPCButtonedPainter::Class(), "TcxPCFlatButtonsPainter", 3, u"FlatButtons", TTabStyle::tsFlatButtons);
  return &info;
}

// Draws one of three looks: a sunken edge for a pressed, selected or main tab, a one-pixel raised
// frame for a hot or tracked one, and no frame for an idle one. The body is inset by 2, 1 or 0 to
// match, so that the fill does not paint over the frame.
void TcxPCFlatButtonsPainter::PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const TRect r = tab->FullRect();
  TRect body = r;
  if (!tab->IsTracking() && (tab->IsPressed() || tab->IsSelected() || tab->IsMainTab())) {
    InternalDrawEdge(ACanvas, r, true, false);
    body = core::cxRectInflate(r, -2, -2);
  } else if (tab->IsHotTrack() || tab->IsTracking()) {
    ACanvas->DrawComplexFrame(r, ui::clBtnHighlight, ui::clBtnShadow);
    body = core::cxRectInflate(r, -1, -1);
  }
  if (!core::cxRectIsEmpty(body)) ACanvas->FillRect(body, GetTabBodyColor(ATabVisibleIndex));
}

// Finds the gap after this tab, or answers an empty rectangle when no neighbour follows. Unrotated
// tabs look for the next index in the same row; rotated ones look for a tab in the next row that
// starts at the same coordinate. PaintTab relies on an empty result meaning that there is nothing
// to draw.
TRect TcxPCFlatButtonsPainter::GetSeparatorRect(int ATabVisibleIndex) {
  TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
  int first, last;
  viewInfo->InitializeVisibleTabRange(first, last);
  // Clamped so that the loop below does not pass a negative index to GetTabViewInfo.
  first = std::max(first, 0);
  TcxTabViewInfo* tab = GetTabViewInfo(ATabVisibleIndex);
  const bool vertical = !buttonsHorizontal(viewInfo->GetTabPosition());
  bool needed = false;
  if (!IsTabsRotated()) {
    const int next = ATabVisibleIndex + 1;
    needed = next >= first && next <= last && GetTabViewInfo(next)->VisibleRow() == tab->VisibleRow();
  } else if (viewInfo->RowCount() > 1 && tab->VisibleRow() != viewInfo->RowCount() - 1) {
    const TRect full = tab->FullRect();
    for (int i = first; i <= last && !needed; ++i) {
      TcxTabViewInfo* other = GetTabViewInfo(i);
      if (other->VisibleRow() != tab->VisibleRow() + 1) continue;
      const TRect o = other->FullRect();
      needed = vertical ? o.top == full.top : o.left == full.left;
    }
  }
  if (!needed) return TRect{};
  const int dw = GetTabsNormalDistance().dw;
  const TRect full = tab->FullRect();
  // Horizontal text: the gap lies along the row to the right (left when
  // right to left); vertical text: below (above when bottom to top).
  const bool horizontalText = !vertical || IsTabsRotated();
  if (horizontalText) {
    if (viewInfo->IsRightToLeftAlignment()) return TRect{full.left - dw, full.top, full.left, full.bottom};
    return TRect{full.right, full.top, full.right + dw, full.bottom};
  }
  if (viewInfo->IsBottomToTopAlignment()) return TRect{full.left, full.top - dw, full.right, full.top};
  return TRect{full.left, full.bottom, full.right, full.bottom + dw};
}

void TcxPCFlatButtonsPainter::PaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) {
  TcxPCButtonedPainter::PaintTab(ACanvas, ATabVisibleIndex);
  const TRect gap = GetSeparatorRect(ATabVisibleIndex);
  if (core::cxRectIsEmpty(gap) || !ACanvas->RectVisible(gap)) return;
  const TRect full = GetTabViewInfo(ATabVisibleIndex)->FullRect();
  const int dw = GetTabsNormalDistance().dw;
  // Centres the two-pixel etched line in the gap: with a dw of 8 the offset is 3, so the shadow
  // goes at 3 and the highlight at 4.
  const int offset = (dw - 2) / 2;
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(gap);
  ACanvas->FillRect(gap, ViewInfo()->GetColor());
  const bool horizontalText = buttonsHorizontal(ViewInfo()->GetTabPosition()) || IsTabsRotated();
  for (int i = 0; i < 2; ++i) {
    const ui::TColor color = i == 0 ? ui::clBtnShadow : ui::clBtnHighlight;
    if (horizontalText) {
      const int x = gap.left + offset + i;
      InternalPolyLine(ACanvas, {TPoint{x, full.top + 1}, TPoint{x, full.bottom - 2}}, color);
    } else {
      const int y = gap.top + offset + i;
      InternalPolyLine(ACanvas, {TPoint{full.left + 1, y}, TPoint{full.right - 2, y}}, color);
    }
  }
  ACanvas->RestoreClipRegion();
  // Done after RestoreClipRegion, which would otherwise undo it; painting that follows under this
  // clip leaves the separator intact.
  ACanvas->ExcludeClipRect(gap);
}

}  // namespace lists
