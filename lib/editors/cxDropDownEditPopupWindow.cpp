// The editor popup window: frame metrics and painting, size and place
// against the editor, the framed resize by grip or borders, and the close
// button.
#include <algorithm>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/scoped.h"
#include "platform/win/win.h"

namespace editors {

using lookandfeel::TcxButtonState;
using lookandfeel::TdxCorner;

namespace {

// The cast goes by number, so the two enumerations must keep their values in the same order.
lookandfeel::TcxEditPopupBorderStyle painterStyle(TcxEditPopupBorderStyle AStyle) {
  return static_cast<lookandfeel::TcxEditPopupBorderStyle>(static_cast<int>(AStyle));
}

bool isBottomCorner(TdxCorner ACorner) { return ACorner == TdxCorner::coBottomLeft || ACorner == TdxCorner::coBottomRight; }
bool isRightCorner(TdxCorner ACorner) { return ACorner == TdxCorner::coTopRight || ACorner == TdxCorner::coBottomRight; }
// The corners the code 1 (north-west/south-east) stands for.
bool isMainDiagonal(TdxCorner ACorner) { return ACorner == TdxCorner::coTopLeft || ACorner == TdxCorner::coBottomRight; }

std::unique_ptr<lookandfeel::TcxContainerViewInfo> makeEditPopupViewInfo() {
  return std::make_unique<TcxCustomEditPopupWindowViewInfo>();
}

// Indexed by the GetHitTest code plus one: -1 (nothing) and 0 (close button) give the default
// cursor, 1 and 2 the diagonal ones, 3 the vertical and 4 the horizontal one.
constexpr ui::TCursor kSizeCursorMap[] = {ui::crDefault, ui::crDefault, ui::crSizeNWSE, ui::crSizeNESW,
                                          ui::crSizeNS, ui::crSizeWE};

}  // namespace

// ---- view info ------------------------------------------------------------------------------------

bool TcxCustomEditPopupWindowViewInfo::DrawCustomBorder(core::TcxCanvas* ACanvas, TRect& R, int& ABorderWidth) {
  bool handled = false;
  // The handler may change the width and the rectangle in place. What it drew or measured counts
  // only if it sets the handled flag; otherwise the painter does the work.
  if (OnCustomDrawBorder) OnCustomDrawBorder(this, ACanvas, ABorderWidth, handled, R);
  return handled;
}

int TcxCustomEditPopupWindowViewInfo::GetBorderWidth() {
  int width = 0;
  TRect probe{};
  // This is a measuring call of the drawing handler, with a null canvas and an empty rectangle. A
  // handler must accept that, report the width and set the handled flag without drawing.
  if (DrawCustomBorder(nullptr, probe, width)) return width;
  return Painter ? Painter->GetEditPopupWindowBorderWidth(painterStyle(BorderStyle)) : 0;
}

TRect TcxCustomEditPopupWindowViewInfo::GetBorders() {
  const int w = GetBorderWidth();
  // Here and in the methods below the rectangle holds a thickness for each side, not coordinates.
  return TRect{w, w, w, w};
}

TRect TcxCustomEditPopupWindowViewInfo::GetClientEdges() {
  if (!ClientEdge || !Painter) return TRect{};
  const int w = Painter->GetEditPopupWindowClientEdgeWidth(painterStyle(BorderStyle));
  return TRect{w, w, w, w};
}

int TcxCustomEditPopupWindowViewInfo::GetSysPanelDefaultHeight() { return Painter ? Painter->PopupPanelSize() : 0; }

int TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  // The larger of the painter's height and the minimum wins: 15 from the painter with a minimum of
  // 20 gives 20. Without the panel style the height is 0, which callers take as no panel.
  return SysPanelStyle ? std::max(GetSysPanelDefaultHeight(), MinSysPanelHeight) : 0;
}

TRect TcxCustomEditPopupWindowViewInfo::GetSysPanelBorders() {
  if (!(NativeStyle || BorderStyle == TcxEditPopupBorderStyle::epbsSingle || UseSkins)) return TRect{};
  // The separator lies on the side facing the client area.
  return isBottomCorner(SizeGripCorner) ? TRect{0, 1, 0, 0} : TRect{0, 0, 0, 1};
}

// Adds up what lies between the window's edge and its client area. With a border of 2, a client
// edge of 1, no shadow and a panel of 20, a bottom grip gives 3, 3, 3, 23 for left, top, right,
// bottom, and a top grip gives 3, 23, 3, 3.
TRect TcxCustomEditPopupWindowViewInfo::GetBorderExtent() {
  const TRect borders = GetBorders();
  const TRect edges = GetClientEdges();
  TRect result{borders.left + edges.left, borders.top + edges.top, borders.right + edges.right,
               borders.bottom + edges.bottom};
  if (Shadow) {
    const TRect shadow = GetShadowOffsets();
    result = TRect{result.left + shadow.left, result.top + shadow.top, result.right + shadow.right,
                   result.bottom + shadow.bottom};
  }
  // This query also refreshes the stored SysPanelHeight, so the field follows the style flags even
  // before CalculateViewInfo has run.
  SysPanelHeight = GetSysPanelHeight();
  if (SysPanelHeight > 0) {
    if (isBottomCorner(SizeGripCorner))
      result.bottom += SysPanelHeight;
    else
      result.top += SysPanelHeight;
  }
  return result;
}

void TcxCustomEditPopupWindowViewInfo::DrawBorder(core::TcxCanvas* ACanvas, TRect R) {
  int width = 0;
  if (DrawCustomBorder(ACanvas, R, width)) return;
  if (Painter) Painter->DrawEditPopupWindowBorder(ACanvas, R, painterStyle(BorderStyle), ClientEdge);
}

void TcxCustomEditPopupWindowViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  const TRect frame = Shadow ? core::cxRectContent(Bounds, GetShadowOffsets()) : Bounds;
  ACanvas->SaveClipRegion();
  rtl::ScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
  if (Shadow) lookandfeel::DrawContainerShadow(ACanvas, frame);
  DrawBorder(ACanvas, frame);
  if (ClientEdge && Painter) {
    const int w = Painter->GetEditPopupWindowClientEdgeWidth(painterStyle(BorderStyle));
    // ClientRect already excludes the edge, so it is widened by the edge width to find the outer
    // ring. The second ring lies one pixel inside the first and is left out for the flat,
    // non-native border.
    const TRect outer = core::cxRectInflate(ClientRect, w);
    ACanvas->DrawEdge(outer, true, true);
    if (!(BorderStyle == TcxEditPopupBorderStyle::epbsFlat && !NativeStyle))
      ACanvas->DrawEdge(core::cxRectInflate(outer, -1), true, false);
  }
  if (SysPanelStyle && Painter)
    Painter->DrawPopupPanelBand(ACanvas, SysPanelBounds, GetSysPanelBorders(), Painter->GetContainerBorderColor(false),
                                Sizeable, ShowCloseButton, SizeGripRect, CloseButtonRect, CloseButtonState,
                                SizeGripCorner);
  // Filled last, so nothing drawn for the frame or the panel stays visible inside the client area.
  ACanvas->FillRect(ClientRect, BackgroundColor());
}

// ---- the window -----------------------------------------------------------------------------------

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(ui::TWinControl* AOwnerControl)
    : lookandfeel::TcxCustomPopupWindow(AOwnerControl) {
  // The editor's keys and the hooks close it; it never runs a loop of its own.
  SetModalMode(false);
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() = default;

lookandfeel::TcxPopupWindowViewInfoClass TcxCustomEditPopupWindow::GetViewInfoClass() {
  return &makeEditPopupViewInfo;
}

TcxCustomDropDownEdit* TcxCustomEditPopupWindow::GetEdit() const {
  // Null when the owner is not a drop-down editor. The methods below test for that and then fall
  // back to the plain popup behaviour or do nothing.
  return dynamic_cast<TcxCustomDropDownEdit*>(GetOwnerControl());
}

// This setter and the ones below write both the window's field and the view info. The field is the
// lasting value, which ApplyStyleToViewInfo copies over again after a style change.
void TcxCustomEditPopupWindow::SetBorderStyle(TcxEditPopupBorderStyle Value) {
  FBorderStyle = Value;
  GetViewInfo()->BorderStyle = Value;
}
void TcxCustomEditPopupWindow::SetClientEdge(bool Value) {
  FClientEdge = Value;
  GetViewInfo()->ClientEdge = Value;
}
void TcxCustomEditPopupWindow::SetCloseButton(bool Value) {
  FCloseButton = Value;
  GetViewInfo()->ShowCloseButton = Value;
}
void TcxCustomEditPopupWindow::SetNativeStyle(bool Value) {
  FNativeStyle = Value;
  GetViewInfo()->NativeStyle = Value;
}
void TcxCustomEditPopupWindow::SetShadow(bool Value) {
  FShadow = Value;
  GetViewInfo()->Shadow = Value;
}
void TcxCustomEditPopupWindow::SetSizeable(bool Value) {
  FSizeable = Value;
  GetViewInfo()->Sizeable = Value;
}
void TcxCustomEditPopupWindow::SetSysPanelStyle(bool Value) {
  FSysPanelStyle = Value;
  GetViewInfo()->SysPanelStyle = Value;
}

void TcxCustomEditPopupWindow::ApplyStyleToViewInfo() {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  // The general style comes first and the window's own settings after it, so that the latter win
  // where both touch the same member.
  vi->UpdateStyle(Style());
  vi->BorderStyle = FBorderStyle;
  vi->ClientEdge = FClientEdge;
  vi->ShowCloseButton = FCloseButton;
  vi->NativeStyle = FNativeStyle;
  vi->Shadow = FShadow;
  vi->Sizeable = FSizeable;
  vi->SysPanelStyle = FSysPanelStyle;
}

void TcxCustomEditPopupWindow::PopupWindowStyleChanged(rtl::TObject* Sender) {
  lookandfeel::TcxCustomPopupWindow::PopupWindowStyleChanged(Sender);
  ApplyStyleToViewInfo();
}

bool TcxCustomEditPopupWindow::AcceptsAnySize() {
  TcxCustomDropDownEdit* edit = GetEdit();
  return edit && edit->ActiveProperties()->PopupWindowAcceptsAnySize();
}

void TcxCustomEditPopupWindow::RefreshOwnerBounds() {
  if (TcxCustomDropDownEdit* edit = GetEdit()) SetOwnerBounds(edit->GetPopupWindowOwnerControlBounds());
}

// The client area is found by peeling the window from outside in: shadow, then borders and panel,
// then client edge. A window of 200 by 100 with no shadow or panel, a border of 2 and an edge of 1
// leaves 3, 3, 197, 97.
void TcxCustomEditPopupWindow::CalculateViewInfo() {
  ApplyStyleToViewInfo();
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  vi->Bounds = TRect{0, 0, Width(), Height()};
  vi->ClientRect = vi->Shadow ? core::cxRectContent(vi->Bounds, vi->GetShadowOffsets()) : vi->Bounds;
  vi->SysPanelHeight = vi->GetSysPanelHeight();
  if (vi->SysPanelStyle && vi->Painter) {
    TRect client = vi->ClientRect;
    vi->Painter->CalculatePopupPanelClientRect(client, vi->SysPanelBounds, vi->SizeGripRect, vi->CloseButtonRect,
                                               vi->SizeGripCorner, vi->ShowCloseButton, vi->Sizeable, vi->GetBorders(),
                                               vi->SysPanelHeight);
    vi->ClientRect = client;
    vi->SizeGripSizingRect = vi->SizeGripRect;
    if (vi->Sizeable) {
      // The grip's sensitive area is stretched to the panel's outer corner, so no dead strip is
      // left beside it. A bottom-right grip of 180, 80, 190, 90 in a panel ending at 198, 98
      // becomes 180, 80, 198, 98.
      TRect& r = vi->SizeGripSizingRect;
      if (isRightCorner(vi->SizeGripCorner)) r.right = vi->SysPanelBounds.right;
      else r.left = vi->SysPanelBounds.left;
      if (isBottomCorner(vi->SizeGripCorner)) r.bottom = vi->SysPanelBounds.bottom;
      else r.top = vi->SysPanelBounds.top;
    }
  } else {
    // Without a panel the borders are taken off here, and the panel's rectangles are emptied so
    // that hit tests do not answer to an earlier layout.
    vi->ClientRect = core::cxRectContent(vi->ClientRect, vi->GetBorders());
    vi->SysPanelBounds = vi->CloseButtonRect = vi->SizeGripRect = vi->SizeGripSizingRect = TRect{};
  }
  vi->ClientRect = core::cxRectContent(vi->ClientRect, vi->GetClientEdges());
  vi->SetCalculated();
  if (HandleAllocated()) {
    // The parts may have moved under a resting mouse, so the close button's state and the cursor
    // are worked out anew from the present pointer position.
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    win::ScreenToClient(Handle(), &cursor);
    ui::TShiftState shift;
    // GetKeyState sets the high bit of its signed result while the button is down, which makes the
    // value negative.
    if (win::GetKeyState(win::VK_LBUTTON) < 0) shift += ui::ssLeft;
    UpdateSysPanelState(TPoint{cursor.x, cursor.y}, shift);
  }
}

core::TSize TcxCustomEditPopupWindow::GetMinSize() {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  const TRect extent = vi->GetClientExtent();
  core::TSize result{extent.left + extent.right, extent.top + extent.bottom};
  if (FSizeable && FSysPanelStyle && vi->Painter) {
    const int closeWidth = FCloseButton ? vi->Painter->SmallCloseButtonSize().cx : 0;
    // The grip's sizing square reaches from the grip to the panel's edge.
    const int gripWidth = vi->Painter->SizeGripSize().cx + 2;
    // A sizeable panel needs room for the close button, the grip and a gap of 10. With frame sides
    // of 3 each, a button of 14 and a grip of 12, the least width is 6 + 14 + 14 + 10 = 44.
    result.cx += closeWidth + gripWidth + 10;
  }
  return result;
}

core::TSize TcxCustomEditPopupWindow::CalculateSize() {
  // The final corner is known only after CalculatePosition. Measuring with this one is enough,
  // because the panel adds the same height whether it lies at the top or at the bottom.
  SetSizeGripCorner(TdxCorner::coBottomRight);
  RefreshOwnerBounds();
  ApplyStyleToViewInfo();
  const TRect extent = GetViewInfo()->GetClientExtent();
  const core::TSize minSize = GetMinSize();
  TcxCustomDropDownEdit* edit = GetEdit();
  const core::TSize preferred = FPopupAutoSize && edit ? edit->GetPopupWindowClientPreferredSize() : core::TSize{0, 0};
  const int ownerWidth = OwnerBounds().right - OwnerBounds().left;
  // With automatic size the frame is added to the preferred client width: 3 + 3 + 180 gives 186.
  // Otherwise the set width counts for the whole window, and 0 means as wide as the editor.
  int width = FPopupAutoSize ? extent.left + extent.right + preferred.cx : (FPopupWidth != 0 ? FPopupWidth : ownerWidth);
  if (FSizeable && FMinWidth > 0) width = std::max(width, FMinWidth);
  int height = FPopupAutoSize ? extent.top + extent.bottom + preferred.cy
                              : (FPopupHeight > 0 ? FPopupHeight : std::max(FMinHeight, minSize.cy));
  if (FSizeable && FMinHeight > 0) height = std::max(height, FMinHeight);
  // The frame's own minimum is applied last and also holds for a popup that is not sizeable, while
  // FMinWidth and FMinHeight above count just for a sizeable one.
  return core::TSize{std::max(width, minSize.cx), std::max(height, minSize.cy)};
}

// The place decides the grip: it goes to the corner away from the editor. For an editor at 100,
// 200, 300, 220, a popup 150 high placed at y = 50 ends at 200, the editor's top, so it grows
// upwards and the grip moves to a top corner.
core::TPoint TcxCustomEditPopupWindow::CalculatePosition(const core::TSize& ASize) {
  RefreshOwnerBounds();
  core::TPoint p = lookandfeel::TcxCustomPopupWindow::CalculatePosition(ASize);
  const TRect owner = GetOwnerScreenBounds();
  const TRect wa = core::GetDesktopWorkArea(p);
  const int right = p.x + ASize.cx;
  const int bottom = p.y + ASize.cy;
  // The popup grows to the left if it shares the editor's right edge with room left of it, if it
  // lies wholly left of the editor, or if the screen's right edge holds it while it starts before
  // the editor's right edge. The vertical test below follows the same pattern.
  const bool growsLeft = (AlignHorz() == lookandfeel::TcxPopupAlignHorz::pahRight && right == owner.right &&
                          p.x > wa.left) ||
                         right == owner.left || (right == wa.right && p.x < owner.right);
  const bool growsUp = (AlignVert() == lookandfeel::TcxPopupAlignVert::pavBottom && bottom == owner.bottom &&
                        p.y > wa.top) ||
                       bottom == owner.top || (bottom == wa.bottom && p.y < owner.bottom);
  TdxCorner corner = TdxCorner::coBottomRight;
  if (growsUp && growsLeft) corner = TdxCorner::coTopLeft;
  else if (growsUp) corner = TdxCorner::coTopRight;
  else if (growsLeft) corner = TdxCorner::coBottomLeft;
  SetSizeGripCorner(corner);
  // The shadow lies at the bottom of the window. Moving down by its width lets the visible frame
  // meet the editor instead of leaving a gap, and UpdateShadowRegion then cuts out the part over
  // the editor.
  if (FShadow && growsUp) p.y += cxEditPopupShadowWidth;
  return p;
}

core::TSize TcxCustomEditPopupWindow::GetMaxVisualAreaSize() {
  RefreshOwnerBounds();
  const TRect owner = GetOwnerScreenBounds();
  const TRect wa = core::GetDesktopWorkArea(TPoint{owner.left, owner.top});
  const int shadow = FShadow ? cxEditPopupShadowWidth : 0;
  core::TSize result{};
  if (Direction() == lookandfeel::TcxPopupDirection::pdVertical) {
    result.cx = wa.right - wa.left;
    // Room is taken from the better side. With a work area from 0 to 1000 and an editor from 300
    // to 320 there are 680 below and 300 plus the shadow above. The shadow counts as extra room
    // above because it may overlap the editor.
    result.cy = std::max(wa.bottom - owner.bottom, owner.top - wa.top + shadow);
  } else {
    result.cx = std::max(wa.right - owner.right, owner.left - wa.left + shadow) + 1;
    result.cy = wa.bottom - wa.top;
  }
  // The limit is meant for the client area, as CanResize hands it to the lookup data, so the frame
  // is taken off.
  const TRect extent = GetViewInfo()->GetClientExtent();
  result.cx -= extent.left + extent.right;
  result.cy -= extent.top + extent.bottom;
  return result;
}

void TcxCustomEditPopupWindow::Popup(ui::TWinControl* AFocusedControl) {
  TcxCustomDropDownEdit* edit = GetEdit();
  if (edit && !IsOwnerControlVisible()) edit->DoFinalizePopup();
  // The drop-down set the size up; showing it takes that size as it is.
  LockCheckSize();
  // While the lock is held, CanResize returns before it applies the minimum sizes and the lookup
  // data's limits. The guard releases it even if showing the popup throws.
  rtl::ScopeExit unlock([this] { UnLockCheckSize(); });
  lookandfeel::TcxCustomPopupWindow::Popup(AFocusedControl);
}

// The layout must be calculated before the editor places its children, since they go into the new
// ClientRect. Update then paints at once instead of waiting for the next paint message.
void TcxCustomEditPopupWindow::RefreshPopupWindow() {
  RefreshOwnerBounds();
  CalculateViewInfo();
  if (TcxCustomDropDownEdit* edit = GetEdit()) edit->PositionPopupWindowChilds(GetViewInfo()->ClientRect);
  Invalidate();
  Update();
}

void TcxCustomEditPopupWindow::ResizePopupWindow(const TRect& ANewBounds) {
  TcxCustomDropDownEdit* edit = GetEdit();
  if (edit) edit->SetPopupSizeChanged(true);
  {
    // DoResize has already passed the size through CanResize, so the lock keeps a check made
    // during SetBounds from altering it again.
    LockCheckSize();
    rtl::ScopeExit unlock([this] { UnLockCheckSize(); });
    SetBounds(ANewBounds.left, ANewBounds.top, ANewBounds.right - ANewBounds.left, ANewBounds.bottom - ANewBounds.top);
  }
  RefreshPopupWindow();
  // Stored last, when the window has its new bounds and layout.
  if (edit) edit->StorePopupSize();
}

void TcxCustomEditPopupWindow::UpdateShadowRegion() {
  if (!HandleAllocated()) return;
  const TRect bounds{0, 0, Width(), Height()};
  // With the native style the window draws no shadow region of its own, so the region covers the
  // full bounds.
  const bool hasShadow = !FNativeStyle && FShadow;
  const TRect shadowBounds = hasShadow ? core::cxRectContent(bounds, TcxCustomEditPopupWindowViewInfo::GetShadowOffsets())
                                       : bounds;
  TRect exclude{};
  if (hasShadow && !isBottomCorner(SizeGripCorner())) {
    // Opened above the editor: the shadow below must not cover the editor.
    const TRect owner = GetOwnerScreenBounds();
    // Screen coordinates of the editor are turned into window ones. With a shadow width of 4, a
    // popup 150 high at left 100 and an editor from 100 to 300, the strip is 0, 146, 196, 150.
    exclude = TRect{owner.left - Left(), Height() - cxEditPopupShadowWidth, owner.right - cxEditPopupShadowWidth - Left(),
                    Height()};
  }
  lookandfeel::SetWindowShadowRegion(Handle(), shadowBounds, TRect{}, hasShadow, false, exclude);
}

void TcxCustomEditPopupWindow::Resize() {
  lookandfeel::TcxCustomPopupWindow::Resize();
  // The region is built from the width and height, so it has to be made again after each change of
  // size.
  UpdateShadowRegion();
}

void TcxCustomEditPopupWindow::AdjustClientRect(TRect& Rect) {
  lookandfeel::TcxCustomPopupWindow::AdjustClientRect(Rect);
  // Aligned children are laid out in what remains, so a client-aligned popup control stays inside
  // the frame and clear of the panel.
  Rect = core::cxRectContent(Rect, GetViewInfo()->GetClientExtent());
}

void TcxCustomEditPopupWindow::DrawFrame() {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  // The layout is made on demand: a window never calculated, or one whose size no longer matches
  // the stored bounds, is calculated before it is painted.
  if (!vi->Calculated() || vi->Bounds.right != Width() || vi->Bounds.bottom != Height()) CalculateViewInfo();
  vi->Paint(Canvas());
}

// The press that closed the popup may have landed on the very spot that opens it: the drop-down
// button, or the text if a click there drops down. Without this answer the same press would open
// the popup again at once. The point is relative to the editor.
bool TcxCustomEditPopupWindow::NeedIgnoreMouseMessageAfterCloseUp(win::HWND, win::UINT AMsg, ui::TShiftState,
                                                                  const core::TPoint& APos) {
  TcxCustomDropDownEdit* edit = GetEdit();
  if (!edit || (AMsg != win::WM_LBUTTONDOWN && AMsg != win::WM_LBUTTONDBLCLK)) return false;
  if (!core::cxRectPtIn(TRect{0, 0, edit->Width(), edit->Height()}, APos)) return false;
  const int button = edit->ButtonVisibleIndexAt(APos);
  return button == edit->ActiveProperties()->DropDownButtonVisibleIndex() ||
         (button == -1 && edit->ActiveProperties()->DropDownOnClick());
}

// ---- close-up ---------------------------------------------------------------------------------------

void TcxCustomEditPopupWindow::ModalCloseUp() {
  TcxCustomDropDownEdit* edit = GetEdit();
  if (!edit) {
    lookandfeel::TcxCustomPopupWindow::ModalCloseUp();
    return;
  }
  // The modal result is translated for the editor, which does the closing: mrOk becomes crEnter,
  // mrCancel becomes crCancel and anything else stays crUnknown.
  TcxEditCloseUpReason reason = TcxEditCloseUpReason::crUnknown;
  if (ModalResult() == ui::mrOk) reason = TcxEditCloseUpReason::crEnter;
  else if (ModalResult() == ui::mrCancel) reason = TcxEditCloseUpReason::crCancel;
  edit->CloseUp(reason);
}

void TcxCustomEditPopupWindow::DoClosing() {
  // A resize still under way is given up first, so the mouse capture does not stay with a closing
  // window. The frame is destroyed after that because EndResize hides it.
  if (FSizingCapture) EndResize(false);
  FSizeFrame.reset();
  lookandfeel::TcxCustomPopupWindow::DoClosing();
}

void TcxCustomEditPopupWindow::DoPopupControlKey(rtl::Char AKey) {
  // The character goes to whichever window of this thread holds the focus. GetFocus gives null
  // when the focus is in another thread, and the character is then dropped.
  if (const win::HWND focus = win::GetFocus()) win::SendMessageW(focus, win::WM_CHAR, win::WPARAM(AKey), 0);
}

bool TcxCustomEditPopupWindow::DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TcxCustomDropDownEdit* edit = GetEdit();
  // Embedded in a parent the popup scrolls itself; a free one is its editor's part.
  if (Parent() || !edit) return lookandfeel::TcxCustomPopupWindow::DoMouseWheel(Shift, WheelDelta, MousePos);
  return edit->DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomEditPopupWindow::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // During a resize Escape gives up just the resize. The key is cleared so that it does not go on
  // to close the popup as well.
  if (Key == win::VK_ESCAPE && FSizingCapture) {
    EndResize(false);
    Key = 0;
    return;
  }
  lookandfeel::TcxCustomPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomEditPopupWindow::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case lookandfeel::CM_SHOWPOPUPWINDOW: Popup(FFocusedControl); return;
    case DXM_POPUPCONTROLKEY:
      if (IsVisible()) DoPopupControlKey(rtl::Char(Message.WParam));
      return;
    case ui::CM_MOUSELEAVE:
      lookandfeel::TcxCustomPopupWindow::WndProc(Message);
      MouseLeave();
      return;
    default: break;
  }
  lookandfeel::TcxCustomPopupWindow::WndProc(Message);
}

// ---- mouse, hit tests and resizing --------------------------------------------------------------

int TcxCustomEditPopupWindow::GetHitTest(const TPoint& P) {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  if (vi->ShowCloseButton && vi->SysPanelStyle && core::cxRectPtIn(vi->CloseButtonRect, P)) return 0;
  if (!FSizeable) return -1;
  const TdxCorner corner = vi->SizeGripCorner;
  const int cornerCode = isMainDiagonal(corner) ? 1 : 2;
  if (core::cxRectPtIn(vi->SizeGripSizingRect, P)) return cornerCode;
  // With a system panel only its grip sizes the popup.
  if (vi->SysPanelStyle || !core::cxRectPtIn(vi->Bounds, P) || core::cxRectPtIn(vi->ClientRect, P)) return -1;
  const TRect frame = vi->Shadow ? core::cxRectContent(vi->Bounds, vi->GetShadowOffsets()) : vi->Bounds;
  // Without a panel a square of 10 by 10 in the grip's corner of the frame sizes both ways. A
  // frame of 0, 0, 200, 150 with a bottom-right corner gives 190, 140, 200, 150.
  const int x = isRightCorner(corner) ? frame.right - 10 : frame.left;
  const int y = isBottomCorner(corner) ? frame.bottom - 10 : frame.top;
  if (core::cxRectPtIn(TRect{x, y, x + 10, y + 10}, P)) return cornerCode;
  const TRect& client = vi->ClientRect;
  // Only the borders on the grip's sides answer; the opposite ones stay fixed during a resize.
  // With a bottom corner and a client area ending at 147, a point at y = 148 gives 3.
  if ((P.y < client.top && !isBottomCorner(corner)) || (P.y >= client.bottom && isBottomCorner(corner))) return 3;
  if ((P.x < client.left && !isRightCorner(corner)) || (P.x >= client.right && isRightCorner(corner))) return 4;
  return -1;
}

void TcxCustomEditPopupWindow::SetCloseButtonState(TcxButtonState AState) {
  TcxCustomEditPopupWindowViewInfo* vi = GetViewInfo();
  // This runs on every mouse move, so an unchanged state must not cause a repaint. A changed one
  // repaints just the button's rectangle.
  if (vi->CloseButtonState == AState) return;
  vi->CloseButtonState = AState;
  if (HandleAllocated() && !core::cxRectIsEmpty(vi->CloseButtonRect)) {
    const win::RECT r{vi->CloseButtonRect.left, vi->CloseButtonRect.top, vi->CloseButtonRect.right,
                      vi->CloseButtonRect.bottom};
    win::InvalidateRect(Handle(), &r, false);
  }
}

void TcxCustomEditPopupWindow::UpdateSysPanelState(const TPoint& P, ui::TShiftState Shift) {
  const int hit = GetHitTest(P);
  TcxButtonState state = TcxButtonState::cxbsNormal;
  // The pressed look depends on the present position and button, so moving off the close button
  // with the mouse held down takes it away.
  if (hit == 0) state = Shift.contains(ui::ssLeft) ? TcxButtonState::cxbsPressed : TcxButtonState::cxbsHot;
  SetCloseButtonState(state);
  SetCursor(kSizeCursorMap[hit + 1]);
}

void TcxCustomEditPopupWindow::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  const TPoint p{X, Y};
  UpdateSysPanelState(p, Shift);
  const int hit = GetHitTest(p);
  // Codes 1 to 4 are the sizing ones; the close button's 0 waits for MouseUp. The handle is needed
  // for the mouse capture.
  if (hit >= 1 && hit <= 4 && HandleAllocated()) StartResize(p, hit);
}

void TcxCustomEditPopupWindow::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  // While a resize runs the hit test is skipped, so the sizing cursor stays even when the mouse is
  // far from the border.
  if (FSizingCapture)
    DoResize(TPoint{X, Y});
  else
    UpdateSysPanelState(TPoint{X, Y}, Shift);
}

void TcxCustomEditPopupWindow::MouseLeave() {
  if (!FSizingCapture) SetCloseButtonState(TcxButtonState::cxbsNormal);
}

void TcxCustomEditPopupWindow::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  if (FSizingCapture) {
    EndResize(true);
    return;
  }
  // Read before UpdateSysPanelState, which gets the shift state without the left button and would
  // already have turned pressed into hot.
  const bool pressed = GetViewInfo()->CloseButtonState == TcxButtonState::cxbsPressed && GetHitTest(TPoint{X, Y}) == 0;
  UpdateSysPanelState(TPoint{X, Y}, Shift - ui::ssLeft);
  if (pressed && CloseQuery())
    if (TcxCustomDropDownEdit* edit = GetEdit()) edit->CloseUp(TcxEditCloseUpReason::crUnknown);
}

void TcxCustomEditPopupWindow::StartResize(const TPoint& P, int AHitTest) {
  FCapturePoint = P;
  FSizingCapture = true;
  FSizingHitTest = AHitTest;
  // With the capture the window keeps getting the moves and the release when the mouse leaves it,
  // which happens whenever the popup is made larger.
  win::SetCapture(Handle());
  // The frame starts at the window's own bounds, so a press and release without a move leaves
  // nothing for EndResize to apply.
  FSizeFrameBounds = BoundsRect();
  if (!FShowContentWhileResize) {
    if (!FSizeFrame) FSizeFrame.reset(rtl::Create<lookandfeel::TcxSizeFrame>(std::max(GetViewInfo()->GetBorderWidth(), 2)));
    DrawSizeFrame(FSizeFrameBounds);
    FSizeFrame->ShowImage();
  }
}

void TcxCustomEditPopupWindow::DrawSizeFrame(const TRect& R) {
  if (FSizeFrame) FSizeFrame->DrawSizeFrame(R);
}

void TcxCustomEditPopupWindow::DoResize(const TPoint& P) {
  const TdxCorner corner = SizeGripCorner();
  // The sign makes a drag away from the fixed corner enlarge the popup. At a width of 200, a right
  // grip moved by 30 gives 200 + 30 = 230, and a left grip moved by -30 gives 230 too.
  const int signX = isRightCorner(corner) ? -1 : 1;
  const int signY = isBottomCorner(corner) ? -1 : 1;
  const int dx = P.x - FCapturePoint.x;
  const int dy = P.y - FCapturePoint.y;
  int width = Width();
  int height = Height();
  if (FSizingHitTest == 1 || FSizingHitTest == 2 || FSizingHitTest == 4) width = Width() - dx * signX;
  if (FSizingHitTest == 1 || FSizingHitTest == 2 || FSizingHitTest == 3) height = Height() - dy * signY;
  // The wanted size is corrected in place. The result carries no information, as CanResize returns
  // true on every path, so the width and height have to be read again.
  CanResize(width, height);
  const TRect bounds = BoundsRect();
  TRect target = bounds;
  if (width != Width() || height != Height()) {
    // The corner opposite the grip stays where it is.
    if (isRightCorner(corner)) target.right = target.left + width;
    else target.left = target.right - width;
    if (isBottomCorner(corner)) target.bottom = target.top + height;
    else target.top = target.bottom - height;
    const TRect owner = GetOwnerScreenBounds();
    // Sideways the popup keeps touching the editor's span by at least one pixel. For an editor
    // from 100 to 300 the left edge goes no further than 299 and the right edge no less than 101.
    target.left = std::min(target.left, owner.right - 1);
    target.right = std::max(target.right, owner.left + 1);
  }
  // Back at the window's own size the frame goes back too: releasing there
  // changes nothing.
  if (core::cxRectIsEqual(target, FSizeFrameBounds)) return;
  FSizeFrameBounds = target;
  if (FShowContentWhileResize)
    ResizePopupWindow(target);
  else
    DrawSizeFrame(target);
}

void TcxCustomEditPopupWindow::EndResize(bool AApply) {
  // The capture is released only if this window still holds it, so a capture taken over by another
  // window is not disturbed.
  if (HandleAllocated() && win::GetCapture() == Handle()) win::ReleaseCapture();
  FSizingCapture = false;
  FSizingHitTest = -1;
  if (FSizeFrame) FSizeFrame->HideImage();
  // With the content resized during the drag the new bounds are already in force. Equal bounds are
  // skipped too, because ResizePopupWindow would mark the size as changed and store it.
  if (AApply && !FShowContentWhileResize && !core::cxRectIsEqual(FSizeFrameBounds, BoundsRect()))
    ResizePopupWindow(FSizeFrameBounds);
}

// Limits a wanted size in three steps: the base class, the popup's minimum sizes, then the lookup
// data, which may adjust the area to its content. A locked check or an unchanged size ends it
// after the first step.
bool TcxCustomEditPopupWindow::CanResize(int& NewWidth, int& NewHeight) {
  lookandfeel::TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
  if (!FSizeable || CheckSizeLocked() || (NewWidth == Width() && NewHeight == Height())) return true;
  const core::TSize minSize = GetMinSize();
  NewWidth = std::max({NewWidth, minSize.cx, FMinWidth});
  NewHeight = std::max({NewHeight, minSize.cy, FMinHeight});
  TcxCustomDropDownEdit* edit = GetEdit();
  if (!edit) return true;
  TcxCustomDropDownEditProperties* properties = edit->ActiveProperties();
  IcxTextEditLookupData* lookup = properties->IsLookupDataVisual() ? edit->UsedLookupData() : nullptr;
  if (!lookup) return true;
  const TRect extent = GetViewInfo()->GetClientExtent();
  // The lookup data works on the client area. With frame sides of 3, a wanted 300 by 200 is
  // offered as 294 by 194; if it cuts that to 294 by 180, the window becomes 300 by 186.
  core::TSize area{NewWidth - extent.left - extent.right, NewHeight - extent.top - extent.bottom};
  const core::TSize maxArea = GetMaxVisualAreaSize();
  // The limits are passed with the height before the width, the reverse of the order in TSize.
  if (lookup->CanResizeVisualArea(area, maxArea.cy, maxArea.cx)) {
    NewWidth = std::max(area.cx + extent.left + extent.right, minSize.cx);
    NewHeight = std::max(area.cy + extent.top + extent.bottom, minSize.cy);
  } else {
    // A refusal keeps the present size, so the drag has no effect until the lookup data accepts an
    // area.
    NewWidth = Width();
    NewHeight = Height();
  }
  return true;
}

}  // namespace editors
