// The layout of one visible tab: its rectangles, the parts inside it
// (content, image, caption, buttons) for every position and text direction,
// its state questions and its actions.
#include <algorithm>

#include "lib/core/dxWinHelpers.h"
#include "lib/lists/cxPC.h"

namespace lists {

namespace {

using RA = TcxRotationAngle;

// Painting position (top, bottom, left, right) by text rotation (ra0,
// raPlus90, raMinus90; ra180 gives 0).
constexpr int kPaintingPositionIndexMap[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};

// Appended to a shortened caption before it is measured, so the width found already includes the
// dots.
String geometryEllipsis() { return u"..."; }

}  // namespace

// Ties the layout object to its tab's lifetime: the handler added here lets the tab's destruction
// remove this object from FTabsViewInfo. The rectangles stay unset until CalculateNormalWidth, the
// row layout and CalculateParts have done their work.
TcxTabViewInfo::TcxTabViewInfo(TcxTabsViewInfo* ATabsViewInfo, TcxTab* ATab)
    : FTab(ATab), FTabsViewInfo(ATabsViewInfo) {
  FButtonInfos = std::make_unique<TcxPCButtonViewInfos>(this);
  FTab->DestroyHandlers()->Add(core::TcxEventHandler::bind<&TcxTabViewInfo::TabDestroyHandler>(this));
}

TcxTabViewInfo::~TcxTabViewInfo() {
  // The button infos were created with a pointer to this object, so they are released while it and
  // its links are still whole.
  FButtonInfos.reset();
  GetControlViewInfo()->TabViewInfoDestroying(this);
  // FTab is null when the destruction began in TabDestroyHandler, which has already removed the
  // handler.
  if (FTab) FTab->DestroyHandlers()->Remove(core::TcxEventHandler::bind<&TcxTabViewInfo::TabDestroyHandler>(this));
}

// The order matters. The handler is removed here because the destructor skips that step once FTab
// is null. The visible index is looked up while this object is still in the list, and
// RemoveViewInfo comes last since no member may be touched after it.
void TcxTabViewInfo::TabDestroyHandler(TObject* Sender, const void* AEventArgs) {
  FTab->DestroyHandlers()->Remove(core::TcxEventHandler::bind<&TcxTabViewInfo::TabDestroyHandler>(this));
  FTab = nullptr;
  GetControlViewInfo()->TabViewInfoTabDestroying(GetVisibleIndex());
  FTabsViewInfo->RemoveViewInfo(this);  // frees this object
}

// This and the next few lookups go through FTabsViewInfo on each call, so the tab holds no copy of
// strip-wide settings that could go stale.
TcxCustomTabControlViewInfo* TcxTabViewInfo::GetControlViewInfo() const { return FTabsViewInfo->ControlViewInfo(); }
TcxCustomTabControlProperties* TcxTabViewInfo::Properties() const { return GetControlViewInfo()->GetProperties(); }
TcxPCCustomPainter* TcxTabViewInfo::Painter() const { return GetControlViewInfo()->GetPainter(); }
bool TcxTabViewInfo::IsVerticalText() const { return GetControlViewInfo()->IsVerticalText(); }
TcxRotationAngle TcxTabViewInfo::TextAngle() const { return GetControlViewInfo()->GetTextRotationAngle(); }
// Parts are laid out in the tab's own frame: turned with the text, except
// under native painting, where the tab is built upright and turned after.
TcxRotationAngle TcxTabViewInfo::LayoutAngle() const {
  return GetControlViewInfo()->IsNativePainting() ? RA::ra0 : TextAngle();
}

// ---- states

int TcxTabViewInfo::GetVisibleIndex() const { return FTabsViewInfo->IndexOf(this); }
// The test for a negative index is needed because the strip's tab index can be -1 (DoSelect sets
// it); without it a view info whose own index is -1 would then count as active.
bool TcxTabViewInfo::IsActive() const { return GetIndex() >= 0 && GetIndex() == GetControlViewInfo()->GetTabIndex(); }
bool TcxTabViewInfo::IsMainTab() const { return GetVisibleIndex() == GetControlViewInfo()->MainTabVisibleIndex(); }
bool TcxTabViewInfo::IsHotTrack() const { return GetVisibleIndex() == GetControlViewInfo()->HotTrackTabVisibleIndex(); }
bool TcxTabViewInfo::IsPressed() const { return GetVisibleIndex() == GetControlViewInfo()->PressedTabVisibleIndex(); }
bool TcxTabViewInfo::IsTracking() const {
  return GetVisibleIndex() == GetControlViewInfo()->TrackingTabVisibleIndex();
}
bool TcxTabViewInfo::IsFocused() const {
  return GetVisibleIndex() == GetControlViewInfo()->GetFocusedTabVisibleIndex();
}
bool TcxTabViewInfo::ActuallyEnabled() const { return GetControlViewInfo()->IsEnabled() && FTab->Enabled(); }
bool TcxTabViewInfo::ActuallyVisible() const { return GetControlViewInfo()->IsTabActuallyVisible(this); }
bool TcxTabViewInfo::IsImagesAssigned() const { return GetControlViewInfo()->IsTabImagesAssigned(); }
// True if either kind of button is shown on hover. Such buttons come and go with the mouse, and
// CalculateImageAndTextRects then drops the alignment offset, which depends on the room they
// leave.
bool TcxTabViewInfo::IsCompactMode() const {
  return Properties()->CloseButtonMode() == TcxPCButtonMode::cbmActiveAndHoverTabs ||
         Properties()->CustomButtons()->Mode() == TcxPCButtonMode::cbmActiveAndHoverTabs;
}
bool TcxTabViewInfo::CanMultiSelect() const { return GetControlViewInfo()->AllowMultiSelect(); }
bool TcxTabViewInfo::IsPressable() const { return Painter()->PainterClass()->IsTabPressable; }
bool TcxTabViewInfo::IsVisibleForGoDialog() const { return GetControlViewInfo()->IsTabAccessible(GetVisibleIndex()); }
int TcxTabViewInfo::GetDefinedWidth() const { return Properties()->TabWidth(); }
void TcxTabViewInfo::CorrectTabNormalWidth(int& AValue) { Painter()->CorrectTabNormalWidth(AValue); }
String TcxTabViewInfo::GetHint() { return Properties()->GetTabHint(FTab); }

// ---- painting position

int TcxTabViewInfo::PaintingPosition() const {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  // Rows can be split between the two sides of the control. With three rows and a near count of 2
  // in a top strip, rows 0 and 1 give 0 (top) and row 2 gives 1 (bottom).
  const bool nearSide = FVisibleRow < viewInfo->TopOrLeftPartRowCount();
  const TcxTabPosition position = viewInfo->GetTabPosition();
  if (position == TcxTabPosition::tpTop || position == TcxTabPosition::tpBottom) return nearSide ? 0 : 1;
  return nearSide ? 2 : 3;
}

int TcxTabViewInfo::PaintingPositionIndex() const {
  const RA angle = TextAngle();
  // The map has three columns, so ra180 has to leave here; used as a column it would read past the
  // row. The cast relies on the enum order ra0, raPlus90, raMinus90.
  if (angle == RA::ra180) return 0;
  return kPaintingPositionIndexMap[PaintingPosition()][static_cast<int>(angle)];
}

// Gives the text's turn as seen from the side the tab sits on. Upright text on a bottom tab has
// index 10 and gives ra180; on a left tab it has index 6 and gives raMinus90. Text turned raPlus90
// on a left tab has index 4 and counts as ra0.
TcxRotationAngle TcxTabViewInfo::GetRelativeTextRotationAngle() const {
  switch (PaintingPositionIndex()) {
    case 2:
    case 9:
    case 12: return RA::raPlus90;
    case 3:
    case 6:
    case 11: return RA::raMinus90;
    case 5:
    case 7:
    case 10: return RA::ra180;
    default: return RA::ra0;
  }
}

// By the position map this holds for raMinus90 text on top, upright text on the left and raPlus90
// text at the bottom. CalculateButtonsRects and CalculateParts both ask it, so the buttons and the
// room cut out for them stay on the same end.
bool TcxTabViewInfo::IsButtonsPlacedFirst() const { return GetRelativeTextRotationAngle() == RA::raMinus90; }

// ---- rectangles

TRect TcxTabViewInfo::NormalRect() const {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  // The normal width runs along the caption, so it becomes the height when the text is vertical.
  // In rotated strips the row height takes its place, which gives the tabs an equal length along
  // the caption.
  const bool rotated = viewInfo->ActuallyRotate();
  const int normalHeight = FTabsViewInfo->TabNormalHeight();
  int width, height;
  if (IsVerticalText()) {
    width = normalHeight;
    height = rotated ? viewInfo->RowHeight() : FNormalWidth;
  } else {
    width = rotated ? viewInfo->RowHeight() : FNormalWidth;
    height = normalHeight;
  }
  return core::cxRectBounds(FNormalPosition.x, FNormalPosition.y, width, height);
}

TRect TcxTabViewInfo::FullRect() const {
  TRect r = NormalRect();
  // The correction is added to the edges as signed shifts, so growing to the left or top takes a
  // negative value: left -2 and right 2 make the tab 4 wider.
  const TRect correction = Painter()->GetTabCorrection(GetVisibleIndex());
  r.left += correction.left;
  r.top += correction.top;
  r.right += correction.right;
  r.bottom += correction.bottom;
  return r;
}

// Empty both for a tab that isn't shown and for one that lies wholly outside the area its row may
// use, so callers can treat the two alike.
TRect TcxTabViewInfo::VisibleRect() const {
  if (!ActuallyVisible()) return TRect{};
  TRect r;
  if (!core::cxRectIntersect(r, FullRect(), GetControlViewInfo()->GetTabExtendedTabsRect(this))) return TRect{};
  return r;
}

// The frame in which the parts are laid out. Natively painted tabs get an upright frame at 0,0
// with the sides swapped for vertical text: a full rectangle of 20 by 80 gives {0, 0, 80, 20}.
// GetAbsolutePartRect leads back to control coordinates.
TRect TcxTabViewInfo::TabRect() const {
  const TRect full = FullRect();
  if (!GetControlViewInfo()->IsNativePainting()) return full;
  int w = core::cxRectWidth(full), h = core::cxRectHeight(full);
  if (IsVerticalText()) std::swap(w, h);
  return TRect{0, 0, w, h};
}

// Turns a part from the upright native frame into the control. In a tab of W 20 and H 80 the part
// {10, 2, 26, 18} becomes {2, 54, 18, 70} under raPlus90 and {2, 10, 18, 26} under raMinus90,
// before the tab's corner is added. Without native painting the parts already are in control
// coordinates.
TRect TcxTabViewInfo::GetAbsolutePartRect(const TRect& APartRect) const {
  if (!GetControlViewInfo()->IsNativePainting()) return APartRect;
  const TRect frame = FullRect();
  const int W = core::cxRectWidth(frame), H = core::cxRectHeight(frame);
  TRect r = APartRect;
  switch (TextAngle()) {
    case RA::raPlus90: r = TRect{APartRect.top, H - APartRect.right, APartRect.bottom, H - APartRect.left}; break;
    case RA::raMinus90: r = TRect{W - APartRect.bottom, APartRect.left, W - APartRect.top, APartRect.right}; break;
    default: break;
  }
  return core::cxRectOffset(r, frame.left, frame.top);
}

TRect TcxTabViewInfo::GetScrollingArea() const {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TRect r = NormalRect();
  const int index = GetVisibleIndex();
  // A last tab that is cut off counts with its whole area, not just a strip of it.
  if (index == viewInfo->LastTabVisibleIndex() && !viewInfo->IsLastTabFullyVisible()) return r;
  const TcxTabPosition position = viewInfo->GetTabPosition();
  if (position == TcxTabPosition::tpTop || position == TcxTabPosition::tpBottom) {
    // A quarter of the tab at the end where the strip starts, but at least 4: a width of 100 gives
    // 25, a width of 10 gives 4 instead of 2.
    const int w = std::max(core::cxRectWidth(r) / 4, 4);
    if (viewInfo->IsRightToLeftAlignment())
      r.left = r.right - w;
    else
      r.right = r.left + w;
  } else {
    const int h = std::max(core::cxRectHeight(r) / 4, 4);
    if (viewInfo->IsBottomToTopAlignment())
      r.top = r.bottom - h;
    else
      r.bottom = r.top + h;
  }
  return r;
}

// ---- buttons

bool TcxTabViewInfo::CheckHasButton(TcxPCButtonMode AMode) const {
  switch (AMode) {
    case TcxPCButtonMode::cbmEveryTab: return true;
    case TcxPCButtonMode::cbmActiveTab: return IsActive();
    case TcxPCButtonMode::cbmActiveAndHoverTabs: return IsActive() || IsHotTrack();
    case TcxPCButtonMode::cbmNone: return false;
  }
  return false;
}

bool TcxTabViewInfo::HasCloseButton() const {
  return Properties()->CanCloseButtonShow(FTab) && CheckHasButton(Properties()->CloseButtonMode());
}

bool TcxTabViewInfo::HasButton(TcxPCButton* AButton) const {
  return CheckHasButton(Properties()->CustomButtons()->Mode()) && AButton->DoCanShow(GetIndex());
}

// The close button is added first because CalculateButtonsRects places the buttons from the tab's
// end inwards, which makes the first one the outermost. The new infos have no bounds until that
// method runs, so a layout has to follow.
void TcxTabViewInfo::RecreateButtonViewInfos() {
  FButtonInfos->Clear();
  if (HasCloseButton()) FButtonInfos->Add(std::make_unique<TcxPCTabCloseButtonViewInfo>(this));
  TcxPCButtons* buttons = Properties()->CustomButtons()->Buttons();
  for (int i = 0; i < buttons->Count(); ++i) {
    TcxPCButton* button = buttons->Items(i);
    if (button->Visible() && button->IsOnTabs() && HasButton(button))
      FButtonInfos->Add(std::make_unique<TcxPCTabButtonViewInfo>(this, button));
  }
}

// ---- hit testing

bool TcxTabViewInfo::PtInElement(const TPoint& P) {
  // The rectangle test comes first and limits the hit to the part not clipped away; the painter
  // then decides by the tab's real shape.
  return core::cxRectPtIn(VisibleRect(), P) && Painter()->PtInTab(GetVisibleIndex(), P.x, P.y);
}

void TcxTabViewInfo::SetHitTest(TcxCustomTabControlHitTest* AHitTest) {
  TcxPCCustomElementViewInfo::SetHitTest(AHitTest);
  AHitTest->SetHitTab(this);
  // Comes after the tab is recorded, so a button hit is added to the tab's. In design mode the
  // buttons take no hits and the tab gets them whole.
  if (!GetControlViewInfo()->IsDesigning()) FButtonInfos->GetHitTest(AHitTest);
}

// ---- actions

void TcxTabViewInfo::Select(bool AMulti) {
  if (CanSelect()) DoSelect(AMulti);
}

// A multi-select click toggles the tab's selection, but on the main tab it clears the strip's tab
// index instead. If multi-selection isn't allowed, AMulti is ignored and the tab simply becomes
// the current one.
void TcxTabViewInfo::DoSelect(bool AMulti) {
  if (AMulti && CanMultiSelect()) {
    if (IsMainTab())
      GetControlViewInfo()->SetTabIndex(-1);
    else
      FTab->SetSelected(!FTab->Selected());
  } else {
    GetControlViewInfo()->SetTabIndex(GetIndex());
  }
}

void TcxTabViewInfo::SetFocus() {
  if (CanFocus()) DoSetFocus();
}

void TcxTabViewInfo::DoSetFocus() { GetControlViewInfo()->SetFocusedTabVisibleIndex(GetVisibleIndex()); }

// Checks the condition and leaves the work to DoClick, the part a special tab such as the new
// button replaces; Select and SetFocus are split the same way.
void TcxTabViewInfo::Click(ui::TShiftState AShift) {
  if (CanClick()) DoClick(AShift);
}

void TcxTabViewInfo::DoClick(ui::TShiftState AShift) {
  if (TcxCustomTabControlController* controller = GetControlViewInfo()->GetController())
    controller->DoTabClick(GetVisibleIndex(), AShift);
}

// True means the key was used. The key has to match the caption's accelerator and the tab has to
// be accessible, otherwise the character stays free for others.
bool TcxTabViewInfo::HandleDialogChar(int AKey) {
  if (!ui::IsAccel(static_cast<rtl::Word>(AKey), GetCaption()) ||
      !GetControlViewInfo()->IsTabAccessible(GetVisibleIndex()))
    return false;
  return DoHandleDialogChar(AKey);
}

bool TcxTabViewInfo::DoHandleDialogChar(int AKey) {
  TcxCustomTabControlController* controller = GetControlViewInfo()->GetController();
  // Without a controller no click can be made, so the key is reported as unused.
  if (!controller) return false;
  controller->TabClick(GetVisibleIndex(), ui::TShiftState{});
  return true;
}

void TcxTabViewInfo::CalculateNormalWidth() { FNormalWidth = Painter()->CalculateTabNormalWidth(this); }

// ---- parts

int TcxTabViewInfo::GetContentHorizontalOffset(int ASpace, int AContent) const {
  TcxCustomTabControlProperties* properties = Properties();
  const ui::TAlignment alignment = properties->TabCaptionAlignment();
  if (alignment == ui::TAlignment::taCenter) return (ASpace - AContent) / 2;
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  if (viewInfo->ActuallyRotate() && properties->TabWidth() == 0 && properties->RotatedTabsMaxWidth() == 0) {
    // Rotated tabs without set widths align their captions inside a centred block as wide as the
    // widest one. For a space of 100, a widest caption of 60 and content of 40, the left offset is
    // 20 and the right one 20 + 60 - 40 = 40.
    const int widest = viewInfo->MaxTabCaptionWidth();
    const int offset = (ASpace - widest) / 2;
    return alignment == ui::TAlignment::taRightJustify ? offset + widest - AContent : offset;
  }
  return alignment == ui::TAlignment::taRightJustify ? ASpace - AContent : 0;
}

// Sets the extent across the caption and leaves the one along it alone. AOffsets comes by value,
// so the painter's correction stays local. Upright, with R from 0 to 30, offsets 4 and 2 and a
// part of 16, the space is 4 to 28 and the part lands at 8 to 24.
void TcxTabViewInfo::CalculateAngleDependentPartBounds(TRect& R, int APartSize, TRect AOffsets) const {
  Painter()->CorrectTabContentVerticalOffset(GetVisibleIndex(), AOffsets);
  switch (LayoutAngle()) {
    case RA::raPlus90:
      // Text read upwards has its top facing left, so the top offset is taken from the left edge.
      R.left += AOffsets.top;
      R.right -= AOffsets.bottom;
      R.left += (R.right - R.left - APartSize) / 2;
      R.right = R.left + APartSize;
      break;
    case RA::raMinus90:
      R.left += AOffsets.bottom;
      R.right -= AOffsets.top;
      // Text read downwards has its top facing right. Halving from the right keeps an odd spare
      // pixel below the caption, as in the other two directions.
      R.right -= (R.right - R.left - APartSize) / 2;
      R.left = R.right - APartSize;
      break;
    default:
      R.top += AOffsets.top;
      R.bottom -= AOffsets.bottom;
      R.top += (R.bottom - R.top - APartSize) / 2;
      // Native tabs reach this case for every text direction because their layout angle is ra0;
      // the relative angle is what tells that the finished tab is turned over.
      if (GetControlViewInfo()->IsNativePainting() && IsMainTab() && GetRelativeTextRotationAngle() == RA::ra180)
        ++R.top;
      R.bottom = R.top + APartSize;
      break;
  }
}

// Needs FContentRect to be set. The buttons are placed one after another from one end of it, with
// the close button offset before the first and the button distance between them.
void TcxTabViewInfo::CalculateButtonsRects() {
  TcxPCCustomPainter* painter = Painter();
  const int index = GetVisibleIndex();
  const bool vertical = LayoutAngle() != RA::ra0;
  const bool first = IsButtonsPlacedFirst();
  // Frames stand for the end the row starts from: 0 right, 1 top, 2 bottom, 3 left. Text under
  // raPlus90 starts at the bottom, so buttons placed first go there (2) and others to the top (1);
  // under raMinus90 it is the other way round.
  const int frame = vertical ? (first == (LayoutAngle() == RA::raPlus90) ? 2 : 1) : (first ? 3 : 0);
  // Frames 0 and 2 run from the far edge back, 1 and 3 from the near edge on.
  const int direction = frame == 0 || frame == 2 ? -1 : 1;
  int start;
  switch (frame) {
    case 0: start = FContentRect.right; break;
    case 1: start = FContentRect.top; break;
    case 2: start = FContentRect.bottom; break;
    default: start = FContentRect.left; break;
  }
  start += direction * painter->GetCloseButtonOffset(index).right;
  const int distance = painter->GetTabButtonDistance();
  for (int i = 0; i < FButtonInfos->Count(); ++i) {
    TcxPCCustomTabButtonViewInfo* button = FButtonInfos->Items(i);
    TRect r = FContentRect;
    CalculateAngleDependentPartBounds(r, GetControlViewInfo()->TabButtonHeight(), painter->GetCloseButtonOffset(index));
    // Example for frame 0: a right edge of 200 with offset 3 starts at 197. A first button of
    // width 16 takes 181 to 197; with distance 2, a second one takes 163 to 179.
    const int near = start + (i > 0 ? direction * distance : 0);
    const int far = near + direction * button->GetWidth();
    const int lo = std::min(near, far), hi = std::max(near, far);
    if (vertical) {
      r.top = lo;
      r.bottom = hi;
    } else {
      r.left = lo;
      r.right = hi;
    }
    button->SetBounds(r);
    start = far;
  }
}

// Centres the image along a tab that has no caption. The extent across the tab was already found
// by CalculateParts and is kept in the final step.
void TcxTabViewInfo::CalculateImageRect(const TRect& R) {
  TcxPCCustomPainter* painter = Painter();
  const int index = GetVisibleIndex();
  const TcxPCWOffset offset = painter->GetDrawImageWithoutTextWOffset(index);
  const int imageWidth = GetControlViewInfo()->GetTabImageSize().cx;
  TRect r = R;
  switch (LayoutAngle()) {
    case RA::raMinus90: {
      const int top = R.top + offset.Left, bottom = R.bottom - offset.Right;
      r.top = top + (bottom - top - imageWidth) / 2;
      r.bottom = r.top + imageWidth;
      break;
    }
    case RA::raPlus90: {
      const int top = R.top + offset.Right, bottom = R.bottom - offset.Left;
      // The two branches differ in where an odd spare pixel goes. From 0 to 41 with an image of
      // 16, a pressable tab gets 12 to 28 and any other 13 to 29.
      if (IsPressable()) {
        r.top = top + (bottom - top - imageWidth) / 2;
        r.bottom = r.top + imageWidth;
      } else {
        r.bottom = bottom - (bottom - top - imageWidth) / 2;
        r.top = r.bottom - imageWidth;
      }
      break;
    }
    default: {
      const int left = R.left + offset.Left, right = R.right - offset.Right;
      r.left = left + (right - left - imageWidth) / 2;
      r.right = r.left + imageWidth;
      break;
    }
  }
  const TRect across = FImageRect;
  if (LayoutAngle() == RA::ra0) {
    r.top = across.top;
    r.bottom = across.bottom;
  } else {
    r.left = across.left;
    r.right = across.right;
  }
  FImageRect = r;
}

// Places the image and caption along R; the extents across must already be in FImageRect and
// FTextRect. ATextWidth has to be the width without accelerator marks, because the shortened text
// is measured that way too.
void TcxTabViewInfo::CalculateImageAndTextRects(const TRect& R, int ATextWidth) {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TcxPCCustomPainter* painter = Painter();
  const int index = GetVisibleIndex();
  const RA angle = LayoutAngle();
  const bool vertical = angle != RA::ra0;
  const bool rotated = viewInfo->ActuallyRotate();
  const int L = vertical ? core::cxRectHeight(R) : core::cxRectWidth(R);
  // In a rotated strip with images, tabs lacking one still reserve the space, so the captions line
  // up.
  const bool imageSpace = HasImage() || (IsImagesAssigned() && rotated);
  const int d = imageSpace ? painter->GetImageTextDistance(index) : 0;
  const int a = imageSpace ? viewInfo->GetTabImageAreaWidth() : 0;
  // The caption as drawn (single line, cut with an ellipsis where needed).
  const int room = L - a - d;
  int w = 0;
  if (room > 0) {
    const int full = ATextWidth;
    if (full <= room) {
      w = full;
    } else {
      TcxCanvas* canvas = viewInfo->GetCanvas();
      const String text = core::RemoveAccelChars(GetCaption(), false);
      int lo = 0, hi = static_cast<int>(text.size());
      // Finds the longest prefix that fits together with the ellipsis. The middle is rounded up
      // because lo is set to mid: with lo 3 and hi 4, rounding down would give 3 again and the
      // loop would not end.
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (canvas->TextWidth(text.substr(0, mid) + geometryEllipsis()) <= room)
          lo = mid;
        else
          hi = mid - 1;
      }
      w = lo > 0 ? canvas->TextWidth(text.substr(0, lo) + geometryEllipsis()) : 0;
    }
  }
  // With nothing to place, the extents across are cleared as well, otherwise half-filled
  // rectangles would remain.
  if (a + d + w <= 0) {
    FImageRect = TRect{};
    FTextRect = TRect{};
    return;
  }
  // A caption that is too long starts at the edge. In rotated strips with images the images stay
  // in line there, and the caption alone gets its offset further down.
  const bool noOffset = FIsTextTooLong || IsCompactMode() || (IsImagesAssigned() && rotated);
  const int o = noOffset ? 0 : GetContentHorizontalOffset(L, a + d + w);
  const int imageWidth = viewInfo->GetTabImageSize().cx;
  // Along the caption: from the left, from the top (raMinus90), from the
  // bottom upwards (raPlus90).
  const int sign = angle == RA::raPlus90 ? -1 : 1;
  // Example with a length of 100, a 20, d 4, w 40 and centring: o is 18. Upright from 10, the
  // image area starts at 28 and the caption covers 52 to 92. Under raPlus90 with bottom 100, it
  // starts at 82 and the caption covers 18 to 58.
  int start = (angle == RA::ra0 ? R.left : angle == RA::raMinus90 ? R.top : R.bottom) + sign * o;
  // ABegin is the edge where reading starts, the lower one under raPlus90, so there the length is
  // taken upwards. Edges across the caption aren't touched.
  auto place = [&](TRect& ARect, int ABegin, int ALength) {
    const int lo = sign > 0 ? ABegin : ABegin - ALength;
    if (vertical) {
      ARect.top = lo;
      ARect.bottom = lo + ALength;
    } else {
      ARect.left = lo;
      ARect.right = lo + ALength;
    }
  };
  if (HasImage()) place(FImageRect, start + sign * viewInfo->GetImageBorder(), imageWidth);
  start += sign * (a + d);
  // The block of captions is centred in the room the image area leaves: in
  // the whole length it would reach past the tab's end by half that area.
  if (IsImagesAssigned() && rotated && !FIsTextTooLong) start += sign * GetContentHorizontalOffset(L - a - d, w);
  place(FTextRect, start, w);
}

// Keeps the width with and without accelerator marks for one caption and font, and measures each
// when first asked for. The canvas must already carry the tab's font, since its current font is
// part of the key.
int TcxTabViewInfo::CaptionWidth(TcxCanvas* ACanvas, bool AWithoutAccelChars) {
  CaptionWidths& kept = FCaptionWidths;
  if (kept.Caption != GetCaption() || !kept.Font.Matches(ACanvas->Font())) {
    kept.Caption = GetCaption();
    kept.Font = TcxPCFontMetricsKey::Of(ACanvas->Font());
    kept.Width = kept.PlainWidth = -1;
  }
  // A reference, so the measured value is stored in the cache; -1 marks a width not measured yet.
  int& width = AWithoutAccelChars ? kept.PlainWidth : kept.Width;
  if (width < 0)
    width = ACanvas->TextWidth(AWithoutAccelChars ? core::RemoveAccelChars(kept.Caption, false) : kept.Caption);
  return width;
}

// Works in a fixed order: room for the caption, content rectangle, buttons, extents across the
// tab, then places along it. Later steps read what earlier ones stored in FContentRect,
// FIsTextTooLong and the part rectangles.
void TcxTabViewInfo::CalculateParts() {
  FImageRect = TRect{};
  FTextRect = TRect{};
  FContentRect = TRect{};
  FIsTextTooLong = false;
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TcxCanvas* canvas = viewInfo->GetCanvas();
  // Leaves here with the parts empty, so no rectangles of an earlier layout survive.
  if (!viewInfo->IsTabsVisible() || !canvas) return;
  // Has to come before any measuring, as the caption's width and height depend on the canvas font.
  viewInfo->PrepareTabCanvasFont(this, canvas);
  TcxPCCustomPainter* painter = Painter();
  const int index = GetVisibleIndex();
  const RA angle = LayoutAngle();
  const bool vertical = angle != RA::ra0;
  const TRect tabRect = TabRect();
  const bool rotated = viewInfo->ActuallyRotate();
  const TcxPCWOffset contentOffset = painter->GetTabContentWOffset(index);
  // Example: a tab of 120 with offsets 6 and 6, an image area of 20 plus distance 4 and buttons of
  // 18 leaves 66, so a caption of 70 is too long.
  int room = (vertical ? core::cxRectHeight(tabRect) : core::cxRectWidth(tabRect)) - contentOffset.Left -
             contentOffset.Right;
  if (HasImage() || (IsImagesAssigned() && rotated))
    room -= viewInfo->GetTabImageAreaWidth() + painter->GetImageTextDistance(index);
  if (HasButtons()) room -= painter->GetTabButtonsAreaWidth(index);
  // Measured once for both the check and the text's place along the tab.
  const int textWidth = CaptionWidth(canvas, true);
  FIsTextTooLong = room < textWidth;
  // The flag changes the offsets and so the room. Whether the caption is really shortened is
  // decided again in CalculateImageAndTextRects from the final length.
  const TcxPCWOffset offset = FIsTextTooLong ? painter->GetTooNarrowTabContentWOffset(index) : contentOffset;
  FContentRect = tabRect;
  // Left and Right of the offset mean the caption's start and end, so under raPlus90 Left is taken
  // from the bottom.
  switch (angle) {
    case RA::raMinus90:
      FContentRect.top += offset.Left;
      FContentRect.bottom -= offset.Right;
      break;
    case RA::raPlus90:
      FContentRect.bottom -= offset.Left;
      FContentRect.top += offset.Right;
      break;
    default:
      FContentRect.left += offset.Left;
      FContentRect.right -= offset.Right;
      break;
  }
  // Across the tab.
  if (HasButtons()) CalculateButtonsRects();
  const bool hasImage = painter->IsTabHasImage(index);
  if (hasImage) {
    FImageRect = FContentRect;
    CalculateAngleDependentPartBounds(FImageRect, viewInfo->GetTabImageSize().cy, painter->GetDrawImageOffset(index));
  }
  if (HasCaption()) {
    FTextRect = FContentRect;
    CalculateAngleDependentPartBounds(FTextRect, viewInfo->CaptionHeight(canvas), painter->GetDrawTextHOffset(index));
  }
  // Along the tab: the image and caption share what the buttons leave.
  TRect rest = FContentRect;
  if (HasButtons()) {
    const int buttonsWidth = painter->GetTabButtonsAreaWidth(index);
    const bool first = IsButtonsPlacedFirst();
    if (vertical) {
      // The same condition picks the bottom frame in CalculateButtonsRects. The two have to change
      // together, or the caption would run under the buttons.
      if (first == (angle == RA::raPlus90))
        rest.bottom -= buttonsWidth;
      else
        rest.top += buttonsWidth;
    } else if (first) {
      rest.left += buttonsWidth;
    } else {
      rest.right -= buttonsWidth;
    }
  }
  if (HasCaption())
    CalculateImageAndTextRects(rest, textWidth);
  else if (hasImage && HasImage())
    CalculateImageRect(rest);
  else
    FImageRect = TRect{};
}

// ---------------------------------------------------------------------------
// TcxPCNewButtonViewInfo
// ---------------------------------------------------------------------------

bool TcxPCNewButtonViewInfo::CanFocus() const {
  return !GetControlViewInfo()->GetProperties()->ActivateFocusedTab() && ActuallyEnabled();
}

int TcxPCNewButtonViewInfo::GetDefinedWidth() const {
  // The cast is unchecked, so this type may only be created for a tab that is a TcxPCNewButton.
  return static_cast<TcxPCNewButton*>(Tab())->Width();
}

// Replaces the controller's tab click with the properties' new-button action; the CanClick test in
// Click still comes first, and the shift state isn't passed on.
void TcxPCNewButtonViewInfo::DoClick(ui::TShiftState AShift) { GetControlViewInfo()->GetProperties()->NewButtonClick(); }

}  // namespace lists
